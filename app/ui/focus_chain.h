#pragma once

#include <QList>

class QWidget;

namespace tarvo {

// The controls inside `root` that Tab stops on, in focus chain order: shown with it, enabled,
// taking Tab focus and not handing it to a proxy.
QList<QWidget*> tabStops(QWidget* root);

// Puts focus on a page just shown: on the control of it that had focus last (a Tab stop), else
// on its first Tab stop, else on the page itself.
void focusFirstControl(QWidget* page);

} // namespace tarvo
