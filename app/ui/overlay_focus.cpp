#include "ui/overlay_focus.h"

#include "ui/focus_chain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QWidget>

namespace tarvo {

namespace {

const char* const kOverlayProperty = "tarvoOverlay";

// Whether `widget` is on a shown overlay (this one or one opened over it).
bool onShownOverlay(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(kOverlayProperty).toBool() && w->isVisible())
            return true;
    }
    return false;
}

} // namespace

OverlayFocus::OverlayFocus(QWidget* overlay, std::function<void()> close)
    : QObject(overlay)
    , overlay_(overlay)
    , close_(std::move(close)) {
    overlay_->setProperty(kOverlayProperty, true);
    overlay_->installEventFilter(this);
    if (overlay_->isVisible())
        activate();
}

OverlayFocus::~OverlayFocus() {
    qApp->removeEventFilter(this);
}

void OverlayFocus::activate() {
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->window() == overlay_->window() && !inOverlay(focused))
        previous_ = focused;
    // Application-wide: the keys go to whatever has focus, also a control behind the overlay.
    // A filter installed later runs first, so the overlay opened last answers first.
    qApp->installEventFilter(this);
}

void OverlayFocus::enter() {
    const QList<QWidget*> stops = tabStops(overlay_);
    if (!stops.isEmpty())
        stops.constFirst()->setFocus(Qt::TabFocusReason);
    else
        overlay_->setFocus(Qt::OtherFocusReason);
}

void OverlayFocus::setBeforeStep(std::function<void(QWidget*, bool)> beforeStep) {
    beforeStep_ = std::move(beforeStep);
}

bool OverlayFocus::inOverlay(const QWidget* widget) const {
    return widget == overlay_ || overlay_->isAncestorOf(widget);
}

bool OverlayFocus::eventFilter(QObject* watched, QEvent* event) {
    if (watched == overlay_) {
        if (event->type() == QEvent::Show)
            activate();
        else if (event->type() == QEvent::Hide)
            restore();
        return false;
    }
    if (!overlay_->isVisible() || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != overlay_->window())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        return handleKey(event);
    case QEvent::FocusIn:
        // Focus moved behind the overlay (a click through, a mnemonic): back in front. Focus
        // on an overlay opened over this one is that overlay's.
        if (!onShownOverlay(QApplication::focusWidget()))
            enter();
        return false;
    default:
        return false;
    }
}

bool OverlayFocus::handleKey(QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const bool tab =
        (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && modifiers == Qt::NoModifier;
    const bool escape = key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier;
    if (!tab && !escape)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed as a key press: no shortcut of the window behind may take it.
        event->accept();
        return true;
    }
    if (escape) {
        if (close_)
            close_();
    } else {
        step(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
    }
    return true;
}

void OverlayFocus::step(bool forward) {
    if (beforeStep_)
        beforeStep_(QApplication::focusWidget(), forward);
    const QList<QWidget*> stops = tabStops(overlay_);
    if (stops.isEmpty())
        return;
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    qsizetype next = 0;
    if (at < 0)
        next = forward ? 0 : stops.size() - 1;
    else
        next = (at + (forward ? 1 : stops.size() - 1)) % stops.size();
    QWidget* target = stops.at(next);
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    for (QWidget* w = target->parentWidget(); w && w != overlay_; w = w->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(w))
            scroll->ensureWidgetVisible(target);
    }
}

void OverlayFocus::restore() {
    qApp->removeEventFilter(this);
    if (previous_ && previous_->isVisible() && previous_->isEnabled())
        previous_->setFocus(Qt::OtherFocusReason);
}

} // namespace tarvo
