// Opening the escalations sheet with 10, 100 and 1,000 waiting items: from the call that shows it
// to its first card painted, offscreen, as the median of several rounds (interleaved, after one
// round to warm up fonts and styles). Prints one line with the three times and the ratio of the
// largest to the smallest.
// Usage: escalation_sheet_bench [rounds]

#include "theme/tarvo_palette.h"
#include "ui/escalation/escalation_inbox_sheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdio>
#include <qcorotask.h>
#include <vector>

using namespace tarvo;

namespace {

constexpr std::array<int, 3> kCounts{10, 100, 1000};

QList<EscalationItem> items(int count) {
    QList<EscalationItem> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        EscalationItem item;
        item.id = QStringLiteral("e%1").arg(i);
        item.actorLabel = QStringLiteral("Hermes %1").arg(i);
        item.channelSlug = i % 3 ? std::optional<QString>(QStringLiteral("ops")) : std::nullopt;
        item.bodyPreview = QStringLiteral("The nightly export stalled at step %1; the queue is "
                                          "backing up and the on-call rota is empty.")
                               .arg(i);
        list << item;
    }
    return list;
}

// Notes when a watched widget has been asked to paint.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

QCoro::Task<> show(QWidget* host, QList<EscalationItem> list) {
    co_await EscalationInboxSheet::showIfNeeded(host, std::move(list), TarvoPalette::night(), {},
                                                {});
}

// Milliseconds from showing the sheet to its first card painted; the sheet is closed after.
double openOnce(QWidget* host, const QList<EscalationItem>& list) {
    QElapsedTimer timer;
    timer.start();
    QCoro::Task<> shown = show(host, list);
    auto* sheet = host->findChild<EscalationInboxSheet*>();
    QWidget* card =
        sheet ? sheet->findChild<QWidget*>(QStringLiteral("tarvo.escalations.card")) : nullptr;
    if (!card) {
        std::fprintf(stderr, "the sheet did not open\n");
        std::exit(1);
    }
    PaintWatch watch;
    card->installEventFilter(&watch);
    // The paint pass that reached the card has ended when processEvents returns.
    while (!watch.painted)
        QApplication::processEvents(QEventLoop::AllEvents);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    card->removeEventFilter(&watch);
    sheet->dismiss();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    return ms;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    QWidget host;
    host.resize(1280, 800);
    host.show();
    std::array<QList<EscalationItem>, kCounts.size()> lists;
    for (size_t i = 0; i < kCounts.size(); ++i)
        lists[i] = items(kCounts[i]);
    std::array<std::vector<double>, kCounts.size()> times;
    for (int round = 0; round <= rounds; ++round) {
        for (size_t i = 0; i < kCounts.size(); ++i) {
            const double ms = openOnce(&host, lists[i]);
            if (round > 0)
                times[i].push_back(ms);
        }
    }
    const double small = median(times[0]);
    const double middle = median(times[1]);
    const double large = median(times[2]);
    std::printf("escalations sheet open: 10 items %.1f ms, 100 items %.1f ms, 1000 items %.1f ms, "
                "ratio 1000/10 %.2f x (goal <= 2.00x)\n",
                small, middle, large, small > 0 ? large / small : 0.0);
    return 0;
}
