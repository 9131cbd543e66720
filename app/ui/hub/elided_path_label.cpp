#include "elided_path_label.h"

#include "ui/outside_text.h"

#include <QEvent>
#include <QFontMetrics>

namespace tarvo {

namespace {
// Room kept beside the text: a label's size hint measures a little wider than the advance.
constexpr int kSlack = 2;
} // namespace

ElidedPathLabel::ElidedPathLabel(QWidget* parent)
    : QLabel(parent) {
    // A path is outside text: never markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // The row gives it what room there is; its text follows the width, not the other way.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedPathLabel::setPath(const QString& path) {
    path_ = withoutDirectionControls(path);
    setToolTip(path_);
    fit();
}

QSize ElidedPathLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QStringLiteral("/…/")), QLabel::minimumSizeHint().height()};
}

void ElidedPathLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void ElidedPathLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fit();
}

void ElidedPathLabel::fit() {
    const int room = qMax(0, contentsRect().width() - 2 * margin() - kSlack);
    const QString shown = fontMetrics().elidedText(path_, Qt::ElideMiddle, room);
    if (shown != text())
        setText(shown);
}

} // namespace tarvo
