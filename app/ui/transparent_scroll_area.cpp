#include "transparent_scroll_area.h"

#include <QScrollArea>

namespace tarvo {

QScrollArea* transparentScrollArea() {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                                         "{ background: transparent; }"));
    return scroll;
}

} // namespace tarvo
