#include "elided_host_button.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>

namespace tarvo {

ElidedHostButton::ElidedHostButton(QWidget* parent)
    : QPushButton(parent) {
    // It may be narrower than its whole text: it elides instead of clipping.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedHostButton::setText(const QString& lead, const QString& host) {
    lead_ = lead;
    host_ = host;
    setToolTip(fullText());
    setAccessibleName(fullText());
    fit();
}

QSize ElidedHostButton::minimumSizeHint() const {
    // The words before the host and a few of its characters each side of the ellipsis.
    const QFontMetrics metrics(font());
    const int least = metrics.horizontalAdvance(lead_ + host_.left(4) + u'…' + host_.right(4));
    return {std::min(padding() + least, sizeHint().width()),
            QPushButton::minimumSizeHint().height()};
}

void ElidedHostButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    fit();
}

void ElidedHostButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fit();
}

int ElidedHostButton::padding() const {
    // What the style adds around the text: the hint of the text shown, less the text.
    return QPushButton::sizeHint().width() - QFontMetrics(font()).horizontalAdvance(text());
}

void ElidedHostButton::fit() {
    const QFontMetrics metrics(font());
    const QString whole = fullText();
    // Measured with the whole text first, so a button grown again shows all of it.
    QPushButton::setText(whole);
    const int room = width() - padding() - metrics.horizontalAdvance(lead_);
    if (metrics.horizontalAdvance(host_) <= room)
        return;
    QPushButton::setText(lead_ + metrics.elidedText(host_, Qt::ElideMiddle, std::max(room, 0)));
}

} // namespace tarvo
