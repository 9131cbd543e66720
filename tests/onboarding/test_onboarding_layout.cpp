// The onboarding card on its shell at the window sizes the app allows: every text whole, and the
// card and the version line below it in view or reached by a visible scroll bar.

#include "config/tarvo_config.h"
#include "support/clipped_text.h"
#include "support/fake_clock.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_theme.h"
#include "ui/onboarding/elided_host_button.h"
#include "ui/onboarding/google_workspace_onboarding.h"
#include "ui/onboarding/tarvo_auth_shell.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

using namespace tarvo;

namespace {

// The bottom edge of `w` in the viewport's coordinates.
int bottomIn(QWidget* w, QWidget* viewport) {
    return w->mapTo(viewport, QPoint(0, w->height())).y();
}

double luminance(QColor c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of two colours (1 to 21), as for text and controls on screen.
double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The average colour of a small block of the picture around `at`.
QColor averageAround(const QImage& picture, QPoint at) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int dy = -6; dy <= 6; ++dy) {
        const QColor c = picture.pixelColor(at + QPoint(0, dy));
        r += c.redF();
        g += c.greenF();
        b += c.blueF();
        ++n;
    }
    return QColor::fromRgbF(float(r / n), float(g / n), float(b / n));
}

} // namespace

class OnboardingLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { TarvoConfig::developerMode().setValue(false); }

    void everyStepFitsOrScrolls_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("hour"); // the day part: a light morning, a dark night
        QTest::addColumn<int>("step");
        const struct {
            QSize size;
            int hour;
        } windows[] = {{{880, 600}, 9}, {{880, 600}, 23}, {{1280, 840}, 9}};
        for (const auto& w : windows) {
            for (int step = 0; step < GoogleWorkspaceOnboarding::stepCount; ++step)
                QTest::addRow("%dx%d at %d h, step %d", w.size.width(), w.size.height(), w.hour,
                              step + 1)
                    << w.size << w.hour << step;
        }
    }
    void everyStepFitsOrScrolls() {
        QFETCH(QSize, size);
        QFETCH(int, hour);
        QFETCH(int, step);
        // The last step names the workspace host: the developer one is the longest.
        TarvoConfig::developerMode().setValue(true);
        test::FakeClock clock(QDateTime(QDate(2026, 12, 14), QTime(hour, 0)));
        DaypartController daypart{nullptr, clock};
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* onboarding = new GoogleWorkspaceOnboarding({}, &daypart);
        auto* shell = new TarvoAuthShell(onboarding, QStringLiteral("v1.4.0 (2026121601)"),
                                         &daypart, &window);
        layout->addWidget(shell);
        applyTarvoTheme(&window, buildTarvoTheme(daypart.palette()));
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int i = 0; i < step; ++i)
            onboarding->next();
        QCOMPARE(onboarding->step(), step);

        QTRY_VERIFY2(test::firstClippedText(shell).isEmpty(),
                     qPrintable(test::firstClippedText(shell)));
        // The card gives its texts the height they need at the width it has.
        QTRY_VERIFY2(onboarding->height() >= onboarding->heightForWidth(onboarding->width()),
                     qPrintable(QStringLiteral("%1 high, needs %2")
                                    .arg(onboarding->height())
                                    .arg(onboarding->heightForWidth(onboarding->width()))));
        auto* card = shell->card();
        auto* footer = shell->findChild<QLabel*>(QStringLiteral("tarvo.auth.footer"));
        QVERIFY(footer && footer->isVisible());
        QVERIFY(card->mapTo(shell, QPoint(0, card->height())).y() <=
                footer->mapTo(shell, QPoint()).y());
        // Below the fold only with a scroll bar on screen that reaches the version line.
        auto* scroll = shell->findChild<QScrollArea*>();
        QWidget* viewport = scroll->viewport();
        QScrollBar* bar = scroll->verticalScrollBar();
        if (bottomIn(footer, viewport) > viewport->height()) {
            QVERIFY2(bar->isVisible(), "the footer is below the fold with no scroll bar");
            // One that shows: its handle (the length of the bar but the part hidden, from the
            // top) stands out from the background beside it.
            const QImage picture = window.grab().toImage();
            const QPoint middle = bar->mapTo(&window, QPoint(bar->width() / 2, bar->height() / 3));
            const double ratio = contrast(averageAround(picture, middle),
                                          averageAround(picture, middle - QPoint(24, 0)));
            QVERIFY2(ratio >= 3.0,
                     qPrintable(QStringLiteral("scroll bar contrast %1:1").arg(ratio, 0, 'f', 2)));
            bar->setValue(bar->maximum());
            QTRY_VERIFY2(bottomIn(footer, viewport) <= viewport->height(),
                         "scrolled to the end, the footer is still below the fold");
        }
    }

    // A host wider than the button keeps both its ends and the words before it.
    void longHostLosesItsMiddle() {
        ElidedHostButton button;
        const QString lead = QStringLiteral("I already signed in — open ");
        const QString host = QStringLiteral("tarvo.a-very-long-organisation-name.localhost");
        button.setText(lead, host);
        button.resize(button.sizeHint());
        button.show();
        QCOMPARE(button.text(), lead + host);
        button.resize(button.minimumSizeHint().width() + 30, button.height());
        QTRY_VERIFY(button.text() != lead + host);
        QVERIFY2(button.text().startsWith(lead + QStringLiteral("tarvo.")),
                 qPrintable(button.text()));
        QVERIFY2(button.text().endsWith(QStringLiteral("host")), qPrintable(button.text()));
        QVERIFY(button.text().contains(u'…'));
        QCOMPARE(button.toolTip(), lead + host);
        QCOMPARE(button.accessibleName(), lead + host);
        // Grown again, it shows all of it.
        button.resize(button.sizeHint().width() * 2, button.height());
        QTRY_COMPARE(button.text(), lead + host);
    }
};

QTEST_MAIN(OnboardingLayoutTest)
#include "test_onboarding_layout.moc"
