#pragma once

#include "theme/tarvo_palette.h"
#include "ui/escalation/escalation_item.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace tarvo {

// How far acknowledging an escalation has got. The sheet owns it; a card only shows it, so a
// card built again shows the same.
enum class AckState { waiting, sending, failed, acked };

// One escalation on the sheet: who, where, the preview, and its Open and Ack buttons.
class EscalationCard : public QFrame {
    Q_OBJECT
public:
    EscalationCard(const EscalationItem& item, const TarvoPalette& palette, QWidget* parent);

    void showState(AckState state);
    // Its first and last controls in the Tab order.
    QWidget* firstStop() const;
    QWidget* lastStop() const;

Q_SIGNALS:
    void openClicked();
    void ackClicked();

private:
    EscalationItem item_;
    QPushButton* open_;
    QPushButton* ack_;
    QLabel* outcome_;
};

} // namespace tarvo
