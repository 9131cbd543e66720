/*
 * Stacks an optional title bar above one of several bodies and picks the body by the layout class
 * of the window. Resizes of the scaffold, its first showing and resizes of its window all lead to
 * relayout(), which recomputes the layout and, when it changed, swaps the body and emits
 * layoutChanged. TarvoLayoutScope lets a widget inside look that layout up.
 */
#include "ui/layout/adaptive_scaffold.h"

#include "theme/daypart_controller.h"

#include <QEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tarvo {

AdaptiveScaffold::AdaptiveScaffold(DaypartController* controller, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , page_(new QVBoxLayout(this))
    , bodyArea_(new QVBoxLayout)
    , bodies_(new QStackedWidget(this)) {
    page_->setContentsMargins(0, 0, 0, 0);
    page_->setSpacing(0);
    bodyArea_->setContentsMargins(0, 0, 0, 0);
    bodyArea_->addWidget(bodies_);
    page_->addLayout(bodyArea_, 1);
    if (controller)
        connect(controller, &DaypartController::lookChanged, this,
                qOverload<>(&AdaptiveScaffold::update));
    // A provisional value from the scaffold's own size; relayout() measures the window instead.
    info_ = TarvoLayoutInfo::compute(QSizeF(size()), foldReported_);
}

void AdaptiveScaffold::setTitleBar(QWidget* titleBar) {
    if (titleBar_ == titleBar)
        return;
    // The scaffold owns its title bar: the old one is deleted here, and null just removes it.
    delete titleBar_;
    titleBar_ = titleBar;
    if (titleBar)
        page_->insertWidget(0, titleBar);
}

void AdaptiveScaffold::setBody(QWidget* body) {
    if (body_ == body)
        return;
    delete body_;
    body_ = body;
    if (body)
        bodies_->addWidget(body);
    showBodyForClass();
}

// Sets a body for one class only, deleting the one it replaces. Null returns that class to the
// common body from setBody().
void AdaptiveScaffold::setBodyFor(TarvoLayoutClass layoutClass, QWidget* body) {
    QPointer<QWidget>& slot = classBodies_[static_cast<int>(layoutClass)];
    if (slot == body)
        return;
    delete slot;
    slot = body;
    if (body)
        bodies_->addWidget(body);
    showBodyForClass();
}

void AdaptiveScaffold::setPaintsBackground(bool paints) {
    paintsBackground_ = paints;
    update();
}

void AdaptiveScaffold::setFoldReported(bool reported) {
    foldReported_ = reported;
    relayout();
}

QWidget* AdaptiveScaffold::currentBody() const {
    const QPointer<QWidget> forClass = classBodies_.value(static_cast<int>(info_.layoutClass));
    return forClass ? forClass.data() : body_.data();
}

QMargins AdaptiveScaffold::bodyPadding() const {
    return info_.surfaceMode == TarvoSurfaceMode::foldCover ? kFoldCoverPadding : QMargins();
}

void AdaptiveScaffold::showBodyForClass() {
    if (QWidget* body = currentBody())
        bodies_->setCurrentWidget(body);
}

void AdaptiveScaffold::relayout() {
    const QWidget* win = window();
    const TarvoLayoutInfo next = TarvoLayoutInfo::compute(QSizeF(win->size()), foldReported_);
    // Set before the early return, because the constructor computes a layout without applying its
    // padding; an equal first result would otherwise leave the margins at zero.
    bodyArea_->setContentsMargins(
        next.surfaceMode == TarvoSurfaceMode::foldCover ? kFoldCoverPadding : QMargins());
    if (next == info_)
        return;
    // Stored first because showBodyForClass() reads it. The signal comes last, so listeners
    // already find the new body in place.
    info_ = next;
    showBodyForClass();
    Q_EMIT layoutChanged(info_);
}

void AdaptiveScaffold::paintEvent(QPaintEvent*) {
    if (!paintsBackground_)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), color(tarvoPalette(controller_).canvas));
}

void AdaptiveScaffold::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void AdaptiveScaffold::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window decides the class; follow it when it is not this widget.
    QWidget* win = window();
    // A scaffold that is itself the window gets its own resize events. After a move to another
    // window, the filter on the old one is removed.
    if (win != this && win != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = win;
        win->installEventFilter(this);
    }
    relayout();
}

bool AdaptiveScaffold::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_ && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}

// The search starts at the widget itself and goes upwards, so the nearest of nested scaffolds
// wins. A null widget, or one outside any scaffold, gives nothing.
std::optional<TarvoLayoutInfo> TarvoLayoutScope::maybeOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* scaffold = qobject_cast<const AdaptiveScaffold*>(w))
            return scaffold->layoutInfo();
    }
    return std::nullopt;
}

} // namespace tarvo
