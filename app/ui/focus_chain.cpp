/*
 * Finds where Tab can land inside a widget by walking Qt's focus chain, and falls back on that
 * walk when a page has no remembered control that still qualifies.
 */
#include "ui/focus_chain.h"

#include <QWidget>

namespace tarvo {

QList<QWidget*> tabStops(QWidget* root) {
    QList<QWidget*> stops;
    // The chain is a ring that can lead through widgets outside `root`, so the walk ends on
    // returning to `root` and filters what it meets.
    for (QWidget* w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (root->isAncestorOf(w) && w->isVisibleTo(root) && w->isEnabled() && !w->focusProxy() &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            stops << w;
    }
    return stops;
}

void focusFirstControl(QWidget* page) {
    QWidget* chosen = page->focusWidget();
    if (chosen && chosen != page && page->isAncestorOf(chosen) && chosen->isVisibleTo(page) &&
        chosen->isEnabled() && (chosen->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
        chosen->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QList<QWidget*> stops = tabStops(page);
    if (!stops.isEmpty())
        stops.constFirst()->setFocus(Qt::OtherFocusReason);
    else
        page->setFocus(Qt::OtherFocusReason);
}

} // namespace tarvo
