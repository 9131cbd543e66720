/*
 * Gives each plug-in name a single compile-time spelling that all users can share. The constants
 * are plain C strings, so compare their text, not their pointers.
 */
#pragma once

// Names under which the host registers the platform plug-ins, in its registration order.
namespace tarvo::platform::plugins {

inline constexpr const char* linkListener = "LinkListener";
inline constexpr const char* deviceInfo = "DeviceInfo";
inline constexpr const char* pushMessaging = "PushMessaging";
inline constexpr const char* localNotifications = "LocalNotifications";
inline constexpr const char* googleSignIn = "GoogleSignIn";
inline constexpr const char* packageInfo = "PackageInfo";
inline constexpr const char* screenInfo = "ScreenInfo";
inline constexpr const char* shareSheet = "ShareSheet";
// The text is not just the constant's name with a capital, so look it up through the constant.
inline constexpr const char* preferences = "PreferenceStore";
inline constexpr const char* urlLauncher = "UrlLauncher";
inline constexpr const char* webView = "WebView";
inline constexpr const char* windowManager = "WindowManager";

} // namespace tarvo::platform::plugins
