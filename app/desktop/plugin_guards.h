#pragma once

#include <QString>
#include <QtGlobal>

namespace tarvo {

// Three known gaps of the web-view plug-in report themselves as not-implemented errors on every
// start. They are harmless, so the guards turn them into one diagnostic line.
bool isWebKitGap(const QString& text, QtMsgType type = QtWarningMsg);

// Filters Qt's message handler: gap messages become "Ignored WebKit macOS gap: " + the text; all
// other messages go to the earlier handler unchanged. Installing again does nothing.
void installPluginGuards();

} // namespace tarvo
