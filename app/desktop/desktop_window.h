#pragma once

class QWidget;

namespace tarvo {

// Gives the main window its minimum size, size, title and background, centres it on its screen,
// shows it and gives it the keyboard focus, in that order. Never fails: a step that cannot be
// applied writes "Desktop window show failed: " + the reason and skips the steps after it.
// Returns whether every step was applied.
bool bootstrapDesktopWindow(QWidget* window, bool show = true);

} // namespace tarvo
