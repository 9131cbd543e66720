#pragma once

#include "theme/tarvo_palette.h"
#include "ui/escalation/escalation_item.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <qcorotask.h>

class QLabel;

namespace tarvo {
class OverlayFocus;
}

namespace tarvo {

// The escalations waiting for the user, as a modal sheet rising from the bottom of the window
// (72% of its height). Only "Later" (or Escape) closes it: a click beside it does not.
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
    void place();
    QWidget* card(const EscalationItem& item, QWidget* parent);
    // Acknowledges the card's item and shows how it went on the card.
    QCoro::Task<> acknowledge(EscalationItem item, QWidget* card);

    QWidget* host_;
    QWidget* panel_;
    QLabel* count_;
    OverlayFocus* focus_;
    TarvoPalette palette_;
    AckAction onAck_;
    ItemAction onOpen_;
    int waiting_ = 0;
};

} // namespace tarvo
