#include "escalation_inbox_sheet.h"

#include "support/signal_or_end.h"
#include "theme/tarvo_mark.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"
#include "ui/overlay_focus.h"
#include "ui/transparent_scroll_area.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvo {

namespace {

constexpr int kPreviewLines = 4;

// The preview cut to whole lines at the label's width, the last one ending in an ellipsis.
class PreviewLabel : public QLabel {
public:
    PreviewLabel(QString text, QWidget* parent)
        : QLabel(parent)
        , full_(std::move(text)) {
        setWordWrap(true);
        setTextFormat(Qt::PlainText);
        setToolTip(full_);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        elide();
    }
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            elide();
    }

private:
    void elide() {
        const QFontMetrics fm(font());
        const int width = std::max(40, contentsRect().width());
        QString shown;
        QString rest = full_.simplified();
        for (int line = 0; line < kPreviewLines && !rest.isEmpty(); ++line) {
            if (line == kPreviewLines - 1 || fm.horizontalAdvance(rest) <= width) {
                shown += (line ? QStringLiteral("\n") : QString()) +
                         fm.elidedText(rest, Qt::ElideRight, width);
                break;
            }
            int cut = rest.size();
            while (cut > 1 && fm.horizontalAdvance(rest.left(cut)) > width)
                cut =
                    rest.lastIndexOf(u' ', cut - 1) > 0 ? rest.lastIndexOf(u' ', cut - 1) : cut - 1;
            shown += (line ? QStringLiteral("\n") : QString()) + rest.left(cut);
            rest = rest.mid(cut).trimmed();
        }
        if (text() != shown)
            setText(shown);
    }

    QString full_;
};

} // namespace

// Kept out of the coroutines: GCC 12 miscompiles string literals in coroutine frames.
QString EscalationInboxSheet::ackFailedText() {
    return tr("Could not acknowledge — try again");
}

QString EscalationInboxSheet::acknowledgedText() {
    return tr("Acknowledged");
}

QString EscalationInboxSheet::countLine(int count) {
    return QString::number(count) + tr(" need you — louder than a soft mention");
}

QString EscalationInboxSheet::actionName(CardAction action, const EscalationItem& item) {
    const QString& actor = item.actorLabel;
    if (item.channelSlug) {
        const QString& channel = *item.channelSlug;
        switch (action) {
        case CardAction::open:
            return tr("Open escalation from %1 in %2").arg(actor, channel);
        case CardAction::ack:
            return tr("Acknowledge escalation from %1 in %2").arg(actor, channel);
        case CardAction::acked:
            return tr("Acknowledged escalation from %1 in %2").arg(actor, channel);
        }
    }
    switch (action) {
    case CardAction::open:
        return tr("Open escalation from %1").arg(actor);
    case CardAction::ack:
        return tr("Acknowledge escalation from %1").arg(actor);
    case CardAction::acked:
        return tr("Acknowledged escalation from %1").arg(actor);
    }
    return {};
}

QString EscalationInboxSheet::placeLine(const EscalationItem& item) {
    return item.channelSlug ? QStringLiteral("~") + *item.channelSlug
                            : QStringLiteral("^escalation");
}

EscalationInboxSheet::EscalationInboxSheet(QWidget* host, const QList<EscalationItem>& items,
                                           const TarvoPalette& palette, AckAction onAck,
                                           ItemAction onOpen)
    : QWidget(host)
    , host_(host)
    , palette_(palette)
    , onAck_(std::move(onAck))
    , onOpen_(std::move(onOpen))
    , waiting_(int(items.size())) {
    setObjectName(QStringLiteral("tarvo.escalations.sheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(tr("Escalations"));
    focus_ = new OverlayFocus(this, [this] { dismiss(); });

    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("tarvo.escalations.panel"));
    panel_->setStyleSheet(
        QStringLiteral("#tarvo\\.escalations\\.panel { background: %1; border: 1px solid %2;"
                       " border-top-left-radius: 20px; border-top-right-radius: 20px;"
                       " border-bottom: none; }")
            .arg(cssColor(color(palette.surfaceRaised)), cssColor(color(palette.hairline))));
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(24, 20, 24, 0);
    layout->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* mark = new TarvoMark(28, nullptr, panel_);
    mark->setMarkPalette(&palette_);
    header->addWidget(mark, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new QLabel(
        QCoreApplication::translate("tarvo::EscalationInboxSheet", "Escalations"), panel_);
    title->setObjectName(QStringLiteral("tarvo.escalations.title"));
    setTextRole(title, TarvoTextRole::titleLarge);
    count_ = new QLabel(countLine(waiting_), panel_);
    count_->setObjectName(QStringLiteral("tarvo.escalations.count"));
    count_->setWordWrap(true);
    setTextRole(count_, TarvoTextRole::bodyMedium);
    titles->addWidget(title);
    titles->addWidget(count_);
    header->addLayout(titles, 1);
    auto* later = new QPushButton(
        QCoreApplication::translate("tarvo::EscalationInboxSheet", "Later"), panel_);
    later->setObjectName(QStringLiteral("tarvo.escalations.later"));
    setButtonKind(later, TarvoButtonKind::text);
    connect(later, &QPushButton::clicked, this, &EscalationInboxSheet::dismiss);
    header->addWidget(later, 0, Qt::AlignTop);
    layout->addLayout(header);

    auto* divider = new QFrame(panel_);
    divider->setFixedHeight(1);
    divider->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(cssColor(color(palette.hairline))));
    layout->addWidget(divider);

    QScrollArea* scroll = transparentScrollArea();
    scroll->setObjectName(QStringLiteral("tarvo.escalations.list"));
    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 20);
    listLayout->setSpacing(10);
    for (const EscalationItem& item : items)
        listLayout->addWidget(card(item, list));
    listLayout->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    host_->installEventFilter(this);
    place();
}

QWidget* EscalationInboxSheet::card(const EscalationItem& item, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("tarvo.escalations.card"));
    card->setStyleSheet(
        QStringLiteral("#tarvo\\.escalations\\.card { background: %1; border: 1px solid %2;"
                       " border-radius: 14px; }")
            .arg(cssColor(color(palette_.surface)), cssColor(color(palette_.hairline))));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    auto* actor = new QLabel(item.actorLabel, card);
    actor->setObjectName(QStringLiteral("tarvo.escalations.actor"));
    actor->setTextFormat(Qt::PlainText);
    setTextRole(actor, TarvoTextRole::titleMedium);
    QFont actorFont = actor->font();
    actorFont.setWeight(QFont::DemiBold);
    actor->setFont(actorFont);
    top->addWidget(actor);
    auto* place = new QLabel(placeLine(item), card);
    place->setObjectName(QStringLiteral("tarvo.escalations.place"));
    place->setTextFormat(Qt::PlainText);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    place->setFont(mono);
    place->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                             .arg(cssColor(color(palette_.inkMuted))));
    top->addWidget(place);
    top->addStretch(1);
    layout->addLayout(top);

    if (!item.bodyPreview.isEmpty()) {
        auto* preview = new PreviewLabel(item.bodyPreview, card);
        preview->setObjectName(QStringLiteral("tarvo.escalations.preview"));
        setTextRole(preview, TarvoTextRole::bodyMedium);
        layout->addWidget(preview);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* open = new QPushButton(tr("Open"), card);
    open->setObjectName(QStringLiteral("tarvo.escalations.open"));
    setButtonKind(open, TarvoButtonKind::filled);
    auto* ack = new QPushButton(tr("Ack"), card);
    ack->setObjectName(QStringLiteral("tarvo.escalations.ack"));
    setButtonKind(ack, TarvoButtonKind::outlined);
    open->setAccessibleName(actionName(CardAction::open, item));
    ack->setAccessibleName(actionName(CardAction::ack, item));
    connect(open, &QPushButton::clicked, this, [this, item] {
        if (onOpen_)
            onOpen_(item);
    });
    auto* outcome = new QLabel(card);
    outcome->setObjectName(QStringLiteral("tarvo.escalations.outcome"));
    outcome->setTextFormat(Qt::PlainText);
    setTextRole(outcome, TarvoTextRole::bodySmall);
    outcome->hide();
    connect(ack, &QPushButton::clicked, this, [this, item, card] { acknowledge(item, card); });
    buttons->addWidget(open);
    buttons->addWidget(ack);
    buttons->addWidget(outcome);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return card;
}

QCoro::Task<> EscalationInboxSheet::acknowledge(EscalationItem item, QWidget* card) {
    auto* ack = card->findChild<QPushButton*>(QStringLiteral("tarvo.escalations.ack"));
    auto* outcome = card->findChild<QLabel*>(QStringLiteral("tarvo.escalations.outcome"));
    if (!onAck_ || !ack->isEnabled())
        co_return;
    const QPointer<EscalationInboxSheet> self(this);
    const QPointer<QPushButton> button(ack);
    const QPointer<QLabel> line(outcome);
    ack->setEnabled(false);
    const bool acked = co_await onAck_(item);
    if (!self || !button || !line)
        co_return;
    if (!acked) {
        button->setEnabled(true);
        line->setText(ackFailedText());
        line->show();
        co_return;
    }
    button->setText(acknowledgedText());
    button->setAccessibleName(actionName(CardAction::acked, item));
    line->hide();
    waiting_ = qMax(0, waiting_ - 1);
    count_->setText(countLine(waiting_));
}

void EscalationInboxSheet::place() {
    setGeometry(host_->rect());
    const int height = std::max(220, int(host_->height() * 0.72));
    const int width = std::min(host_->width(), 760);
    panel_->setGeometry((host_->width() - width) / 2, host_->height() - height, width, height);
    raise();
}

bool EscalationInboxSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_ && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void EscalationInboxSheet::paintEvent(QPaintEvent*) {
    // The scrim: the page behind stays visible but takes no clicks.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
}

void EscalationInboxSheet::dismiss() {
    if (!isVisible())
        return;
    hide();
    Q_EMIT dismissed();
    close();
}

QCoro::Task<> EscalationInboxSheet::showIfNeeded(QWidget* host, QList<EscalationItem> items,
                                                 const TarvoPalette& palette, AckAction onAck,
                                                 ItemAction onOpen) {
    if (items.isEmpty() || !host || !host->isVisible())
        co_return;
    const QPointer<EscalationInboxSheet> sheet(
        new EscalationInboxSheet(host, items, palette, std::move(onAck), std::move(onOpen)));
    sheet->show();
    sheet->focus_->enter();
    // The sheet deletes itself on closing, right after "dismissed".
    co_await SignalOrEnd(sheet.data(), &EscalationInboxSheet::dismissed);
}

} // namespace tarvo
