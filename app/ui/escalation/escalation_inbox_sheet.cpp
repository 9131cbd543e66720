/*
 * Shows escalations in a modal sheet, making card widgets only for the part of the list in or near
 * view. The entries hold the state of every item from the start, and the list of cards runs beside
 * them by index, with null where no card exists yet and a gap of estimated height in its place.
 * Scrolling or resizing queues fill(), which lays out the list, finds the indexes near the view,
 * builds them and corrects the scroll position. An acknowledgement is written to the entry first
 * and then to its card. showIfNeeded() ties this to a caller that waits until the sheet is
 * dismissed.
 */
#include "escalation_inbox_sheet.h"

#include "support/signal_or_end.h"
#include "theme/tarvo_mark.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"
#include "ui/overlay_focus.h"
#include "ui/transparent_scroll_area.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tarvo {

namespace {

constexpr int kCardSpacing = 10;
// A card with a line of preview; the first cards built correct it.
constexpr int kEstimatedCardHeight = 124;
// The shortest card (no preview): enough of them to fill the sheet are built before it shows.
constexpr int kShortestCardHeight = 90;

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
            // Both values go into one arg() call, so a "%2" inside the actor's name is not taken
            // for a placeholder.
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
    // close() destroys the sheet, so code that may outlive it holds a QPointer, as showIfNeeded()
    // and acknowledge() do.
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
    // Gets the address of the sheet's own copy, since the parameter may be gone once the
    // constructor returns.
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

    scroll_ = transparentScrollArea();
    scroll_->setObjectName(QStringLiteral("tarvo.escalations.list"));
    list_ = new QWidget;
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 20);
    listLayout_->setSpacing(kCardSpacing);
    scroll_->setWidget(list_);
    layout->addWidget(scroll_, 1);

    // Both lists get their final length here and are never reordered, so an index captured by a
    // card's click handler keeps meaning the same item.
    entries_.reserve(items.size());
    for (const EscalationItem& item : items)
        entries_.append({item, AckState::waiting});
    cards_.resize(entries_.size(), nullptr);
    // Has to be set before the first build, whose relayout() sizes the gaps with it.
    estimate_ = kEstimatedCardHeight;
    // Enough to fill the sheet before it first paints; the rest as they come into view.
    build(0, host_->height() / kShortestCardHeight);
    QScrollBar* bar = scroll_->verticalScrollBar();
    // The range is watched as well as the value, because a change in the list's height can bring
    // unbuilt cards into view without any scrolling.
    connect(bar, &QScrollBar::valueChanged, this, &EscalationInboxSheet::scheduleFill);
    connect(bar, &QScrollBar::rangeChanged, this, &EscalationInboxSheet::scheduleFill);
    scroll_->viewport()->installEventFilter(this);
    // A gap has no widget that could take the focus, so the next card must exist before the step
    // is made.
    focus_->setBeforeStep([this](QWidget* from, bool forward) { buildNextStop(from, forward); });

    host_->installEventFilter(this);
    place();
}

// Clamps the range to the list, so callers may ask for too much: a host 900 pixels high asks for 0
// to 10, and with three items gets 0 to 2. Cards once built stay, and only the nulls in the range
// are filled.
bool EscalationInboxSheet::build(qsizetype first, qsizetype last) {
    first = std::max<qsizetype>(first, 0);
    last = std::min(last, entries_.size() - 1);
    bool built = false;
    for (qsizetype i = first; i <= last; ++i) {
        if (cards_[i])
            continue;
        auto* card = new EscalationCard(entries_[i].item, palette_, list_);
        card->showState(entries_[i].ack);
        connect(card, &EscalationCard::openClicked, this, [this, i] {
            if (onOpen_)
                onOpen_(entries_[i].item);
        });
        connect(card, &EscalationCard::ackClicked, this, [this, i] { acknowledge(i); });
        // A new widget joins the end of the focus chain; Tab goes down the list.
        for (qsizetype before = i - 1; before >= 0; --before) {
            // Links the new card behind the nearest built one above it. With 0, 1 and 7 built,
            // card 5 goes behind card 1, and 7 then follows 5. The second call keeps Ack right
            // after Open. The constructor builds card 0, so later cards find one before them.
            if (cards_[before]) {
                QWidget::setTabOrder(cards_[before]->lastStop(), card->firstStop());
                QWidget::setTabOrder(card->firstStop(), card->lastStop());
                break;
            }
        }
        cards_[i] = card;
        built = true;
    }
    if (!built)
        return false;
    // Once for the whole batch, since each relayout() takes the list apart and puts it together
    // again.
    relayout();
    // Children added to a parent already on screen start hidden, and a layout gives hidden widgets
    // no room, so settle() would measure the list without them.
    if (list_->isVisible()) {
        for (qsizetype i = first; i <= last; ++i)
            cards_[i]->show();
    }
    return true;
}

void EscalationInboxSheet::relayout() {
    // The guess is taken once, from the first cards laid out: changed later, it would move
    // every gap and what is in view with it.
    if (!estimateFixed_) {
        // Counts only cards on screen with a height. In the constructor there are none, so the
        // guess stays until a later call; then heights of 120 and 131 give 125, rounded down.
        int laidOut = 0;
        int heights = 0;
        for (EscalationCard* card : std::as_const(cards_)) {
            if (card && card->height() > 0 && card->isVisible()) {
                ++laidOut;
                heights += card->height();
            }
        }
        if (laidOut) {
            estimate_ = heights / laidOut;
            estimateFixed_ = true;
        }
    }
    // Deleting a layout item frees the item and leaves its card alone, so the cards can be added
    // again below.
    while (QLayoutItem* item = listLayout_->takeAt(0))
        delete item;
    qsizetype gap = 0;
    const auto addGap = [&] {
        // Three unbuilt cards at 124 give 3 * 134 - 10 = 392: three heights and the two spacings
        // between them.
        if (gap)
            listLayout_->addSpacing(int(gap) * (estimate_ + kCardSpacing) - kCardSpacing);
        gap = 0;
    };
    for (EscalationCard* card : std::as_const(cards_)) {
        if (!card) {
            ++gap;
            continue;
        }
        addGap();
        listLayout_->addWidget(card);
    }
    // Cards still missing after the last built one need their gap too, or the scroll bar would end
    // early.
    addGap();
    // Takes up the spare height when the list is shorter than the viewport, so the cards keep to
    // the top.
    listLayout_->addStretch(1);
}

void EscalationInboxSheet::settle() {
    // Again while the height changes: a preview cut to its width in one pass makes its card
    // shorter for the next.
    QWidget* viewport = scroll_->viewport();
    for (int pass = 0; pass < 3; ++pass) {
        const int width = viewport->width();
        // Never less than the viewport, and by the height for this width where the layout has one,
        // since wrapped text grows taller as it gets narrower.
        const int height =
            std::max(viewport->height(), list_->hasHeightForWidth() ? list_->heightForWidth(width)
                                                                    : list_->sizeHint().height());
        // The first pass always runs, because the cards may have changed while the size stayed the
        // same.
        if (pass > 0 && list_->size() == QSize(width, height))
            break;
        list_->resize(width, height);
        // Places the cards now instead of at the next event; fill() reads their positions right
        // after this.
        listLayout_->activate();
    }
}

// Walks down from the top with real positions for built cards and the estimate for others. If card
// 0 ends at 119 and card 1 is unbuilt, card 1 is taken to span 130 to 253, so 200 gives 1. A
// height between two cards gives the lower one, one above the list gives 0, and one below it the
// last index.
qsizetype EscalationInboxSheet::indexAt(int y) const {
    int top = listLayout_->contentsMargins().top();
    for (qsizetype i = 0; i < cards_.size(); ++i) {
        const int bottom = cards_[i] ? cards_[i]->geometry().bottom() : top + estimate_ - 1;
        if (y <= bottom)
            return i;
        top = bottom + 1 + kCardSpacing;
    }
    return cards_.size() - 1;
}

void EscalationInboxSheet::scheduleFill() {
    // Queued: the scroll bar reports from inside the scroll area's own layout pass.
    if (fillQueued_)
        return;
    // Merges a burst of scroll and resize reports into one fill(). The flag is cleared before
    // fill() runs, so a scroll change made in there can queue another round.
    fillQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            fillQueued_ = false;
            fill();
        },
        Qt::QueuedConnection);
}

void EscalationInboxSheet::fill() {
    // Once every card is built there is nothing to fill, and scrolling costs just this check.
    if (filling_ || !isVisible() || !cards_.contains(nullptr))
        return;
    filling_ = true;
    settle();
    QScrollBar* bar = scroll_->verticalScrollBar();
    // Cards built above what is in view differ from the guess at their height, at once and again
    // once their previews are cut to width: keep the card in view where it was in the list.
    if (anchor_ && anchor_->y() != anchorY_)
        bar->setValue(bar->value() + anchor_->y() - anchorY_);
    // Read after the correction above, so the range fits what is really in view. With a value of
    // 1000 and a page of 600, the cards between 700 and 1900 are wanted.
    const int value = bar->value();
    const int page = scroll_->viewport()->height();
    const qsizetype first = indexAt(value - page / 2);
    const qsizetype last = indexAt(value + page + page / 2);
    anchor_ = nullptr;
    // Picks the first built card that reaches into the view, even if its top is scrolled off. If
    // there is none, the scroll position is left as it is.
    for (qsizetype i = first; i <= last && !anchor_; ++i) {
        if (cards_[i] && cards_[i]->geometry().bottom() >= value)
            anchor_ = cards_[i];
    }
    anchorY_ = anchor_ ? anchor_->y() : 0;
    if (build(first, last)) {
        settle();
        if (anchor_) {
            // Scrolls by as much as the anchor moved: if it goes from 980 to 1004, the value goes
            // from 1000 to 1024, and the card stays 20 pixels above the edge.
            bar->setValue(value + anchor_->y() - anchorY_);
            // Remembered so that the next fill() corrects only what shifts after this point.
            anchorY_ = anchor_->y();
        }
    }
    filling_ = false;
}

// Climbs from the widget to the card around it, since the focus sits on a button inside. Reaching
// the list or running out of parents gives -1.
qsizetype EscalationInboxSheet::cardIndexOf(const QWidget* widget) const {
    for (const QWidget* w = widget; w && w != list_; w = w->parentWidget()) {
        if (const auto* card = qobject_cast<const EscalationCard*>(w))
            return cards_.indexOf(card);
    }
    return -1;
}

void EscalationInboxSheet::buildNextStop(QWidget* from, bool forward) {
    const qsizetype at = cardIndexOf(from);
    // From outside the cards (from "Later"), Tab goes to the first card and Shift+Tab to the
    // last one.
    const qsizetype next = at < 0 ? (forward ? 0 : entries_.size() - 1) : at + (forward ? 1 : -1);
    if (next < 0 || next >= entries_.size() || cards_[next])
        return;
    // Builds this one card alone: Shift+Tab into a thousand items makes the last card and leaves
    // the unbuilt ones before it as a gap. settle() then gives it a position at once.
    build(next, next);
    settle();
}

void EscalationInboxSheet::setAck(qsizetype index, AckState state) {
    entries_[index].ack = state;
    if (cards_[index])
        cards_[index]->showState(state);
}

QCoro::Task<> EscalationInboxSheet::acknowledge(qsizetype index) {
    const AckState state = entries_[index].ack;
    // A second click while the request runs, or after it succeeded, does nothing; after a failure
    // the user may try again.
    if (!onAck_ || state == AckState::sending || state == AckState::acked)
        co_return;
    // The sheet can be closed and deleted during the wait, so this is checked before any member is
    // touched again.
    const QPointer<EscalationInboxSheet> self(this);
    // A copy: the sheet may go while the server answers.
    const EscalationItem item = entries_[index].item;
    setAck(index, AckState::sending);
    const bool acked = co_await onAck_(item);
    if (!self)
        co_return;
    setAck(index, acked ? AckState::acked : AckState::failed);
    if (!acked)
        co_return;
    // Reached at most once for each item, because an acknowledged one is turned away above; a
    // failure leaves the count alone.
    waiting_ = qMax(0, waiting_ - 1);
    count_->setText(countLine(waiting_));
}

// A host of 1000 by 800 gets a panel 760 wide and 576 high at 120, 224, centred on the bottom
// edge. The sheet itself covers the whole host, a narrow host gives the panel its full width, and
// 220 is the least height.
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
    else if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        scheduleFill();
    // The filter only watches; the events still reach the host and the viewport.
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
    // Hidden before the signal, so a second call, even from something connected to dismissed,
    // stops at the check above. close() comes last because it leads to deletion.
    hide();
    Q_EMIT dismissed();
    close();
}

// The items are taken by value, while the palette reference is read only before the wait below,
// when the sheet copies it.
QCoro::Task<> EscalationInboxSheet::showIfNeeded(QWidget* host, QList<EscalationItem> items,
                                                 const TarvoPalette& palette, AckAction onAck,
                                                 ItemAction onOpen) {
    if (items.isEmpty() || !host || !host->isVisible())
        co_return;
    const QPointer<EscalationInboxSheet> sheet(
        new EscalationInboxSheet(host, items, palette, std::move(onAck), std::move(onOpen)));
    sheet->show();
    // Comes after show(), since a widget that is not visible cannot take the focus.
    sheet->focus_->enter();
    // The sheet deletes itself on closing, right after "dismissed".
    co_await SignalOrEnd(sheet.data(), &EscalationInboxSheet::dismissed);
}

} // namespace tarvo
