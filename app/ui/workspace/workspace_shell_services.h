#pragma once

#include "native/signin/google_native_auth.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

namespace engine {
class BinaryMessenger;
}
namespace platform {
class Reachability;
class ShareSheet;
class UrlLauncher;
} // namespace platform

class Clock;
class DaypartController;
class HapticFeedback;
class NativeLoginGate;
class WebView;

// What the workspace shell is handed by the app. Null members fall back to the shell's own
// defaults: no share sheet, recorded haptics, no on-device intelligence, the real
// clock, and a network whose reachability is never known (failed loads retry on a timer).
struct WorkspaceShellServices {
    platform::UrlLauncher* launcher = nullptr;
    platform::ShareSheet* shareSheet = nullptr;
    HapticFeedback* haptics = nullptr;
    engine::BinaryMessenger* messenger = nullptr; // the on-device intelligence channel
    DaypartController* daypart = nullptr;
    // When a renderer's crashes count as a loop, and the timers of the load retries.
    const Clock* clock = nullptr;
    // Whether the network is back, so a failed load is tried again at once.
    platform::Reachability* reachability = nullptr;
    // The app's sign-in gate; without one the browser road is closed.
    NativeLoginGate* gate = nullptr;
    // The one web view of the shell, created with the shell as its parent.
    std::function<std::unique_ptr<WebView>(QWidget* parent)> webViewFactory;
    // Gets the web engine ready ahead of the first view; none when there is nothing to prepare.
    std::function<void()> prepareWebView;
    // Told each time a page has finished loading.
    std::function<void()> pageLoaded;
    // The native Google sign-in (callback path, tenant hint, host). Without one the shell uses
    // its own GoogleNativeAuth, which is unconfigured here and so takes the browser road.
    std::function<QCoro::Task<GoogleNativeAuthOutcome>(QString callbackPath, QString tenantSlug,
                                                       QString host)>
        nativeSignIn;
    // The update banner above the page, made with the shell as its parent; none without one.
    std::function<QWidget*(QWidget* parent)> updateBanner;
    // Where a download from the page goes: given the path it would have, the path to save to, or
    // none to drop it. None: the download folder, without asking.
    std::function<std::optional<QString>(const QString& proposedPath)> downloadPlace;
};

} // namespace tarvo
