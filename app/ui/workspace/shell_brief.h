#pragma once

#include <qcorotask.h>

class QWidget;

namespace tarvo {

namespace engine {
class BinaryMessenger;
}
class WebView;

namespace shell {

inline constexpr int kPageTextLimit = 12000;
// The brief's progress cannot be dismissed, so reading the page gives up after this.
inline constexpr int kPageTextTimeoutMs = 15000;

// Reads the text of `view`'s page, summarises it on the device through `messenger` and shows
// the result, or what went wrong, over `page`; nothing of `page` is touched once it is gone.
QCoro::Task<> briefPageOnDevice(QWidget* page, WebView* view, engine::BinaryMessenger* messenger);

} // namespace shell
} // namespace tarvo
