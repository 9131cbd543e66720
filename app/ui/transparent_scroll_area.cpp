#include "transparent_scroll_area.h"

#include <QScrollArea>

namespace tarvo {

QScrollArea* transparentScrollArea() {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Not a Tab stop of its own (an unnamed one, to a screen reader): Tab goes to its controls,
    // and it scrolls them into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                                         "{ background: transparent; }"));
    return scroll;
}

} // namespace tarvo
