#pragma once

#include "ui/workspace/web_view.h"

#include <memory>

namespace tarvo {

// The shell's web view on the app's one browsing profile; its widget is a child of `parent`.
std::unique_ptr<WebView> createWebView(QWidget* parent);

} // namespace tarvo
