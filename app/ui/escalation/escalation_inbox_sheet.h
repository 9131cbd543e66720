#pragma once

#include "theme/tarvo_palette.h"
#include "ui/escalation/escalation_card.h"
#include "ui/escalation/escalation_item.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcorotask.h>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tarvo {
class OverlayFocus;
}

namespace tarvo {

// The escalations waiting for the user, as a modal sheet rising from the bottom of the window
// (72% of its height). Only "Later" (or Escape) closes it: a click beside it does not. Its cards
// are built as they come into view (scrolled to, or reached with Tab), so opening it costs the
// same with a thousand escalations as with ten.
class EscalationInboxSheet : public QWidget {
    Q_OBJECT
public:
    using ItemAction = std::function<void(const EscalationItem&)>;
    // Acknowledges the item; true when the server took it.
    using AckAction = std::function<QCoro::Task<bool>(const EscalationItem&)>;

    EscalationInboxSheet(QWidget* host, const QList<EscalationItem>& items,
                         const TarvoPalette& palette, AckAction onAck, ItemAction onOpen);

    // Shows the sheet over `host` and completes when it is closed; with no items, or without a
    // host on screen, does nothing.
    static QCoro::Task<> showIfNeeded(QWidget* host, QList<EscalationItem> items,
                                      const TarvoPalette& palette, AckAction onAck,
                                      ItemAction onOpen);
    // "3 need you — louder than a soft mention"
    static QString countLine(int count);
    // "~ops", or "^escalation" without a channel.
    static QString placeLine(const EscalationItem& item);

    // What a screen reader says for a card's buttons: "Open escalation from Hermes in ops".
    enum class CardAction { open, ack, acked };
    static QString actionName(CardAction action, const EscalationItem& item);

    void dismiss();
    static QString ackFailedText();
    static QString acknowledgedText();

Q_SIGNALS:
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Entry {
        EscalationItem item;
        AckState ack = AckState::waiting;
    };

    void place();
    // Builds the cards of `first`..`last` not built yet; true when it built any.
    bool build(qsizetype first, qsizetype last);
    // Puts the built cards in the list, in order, each run of unbuilt ones as a gap of about
    // their height.
    void relayout();
    // Builds the cards the viewport shows and half a viewport above and below it.
    void fill();
    void scheduleFill();
    // Lays out the list at once, so new cards have their places before anyone asks.
    void settle();
    // The item at height `y` of the list, built or not.
    qsizetype indexAt(int y) const;
    qsizetype cardIndexOf(const QWidget* widget) const;
    // Builds the card Tab or Shift+Tab goes to next from `from`.
    void buildNextStop(QWidget* from, bool forward);
    void setAck(qsizetype index, AckState state);
    // Acknowledges the item and shows how it went on its card.
    QCoro::Task<> acknowledge(qsizetype index);

    QWidget* host_;
    QWidget* panel_;
    QLabel* count_;
    QScrollArea* scroll_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    OverlayFocus* focus_;
    TarvoPalette palette_;
    AckAction onAck_;
    ItemAction onOpen_;
    QList<Entry> entries_;
    // cards_[i] shows entries_[i]; null until built.
    QList<EscalationCard*> cards_;
    // The height a card not built yet is taken to have.
    int estimate_;
    bool estimateFixed_ = false;
    // The card in view when the list last grew, and where it stood in the list then.
    QPointer<const EscalationCard> anchor_;
    int anchorY_ = 0;
    int waiting_ = 0;
    bool filling_ = false;
    bool fillQueued_ = false;
};

} // namespace tarvo
