#pragma once

#include <QString>

namespace tarvo::platform {
class DeviceInfo;
}

namespace tarvo {

// A snapshot, taken once at start-up, of the machine and build the app runs on.
struct NativeCapabilities {
    QString platform = QStringLiteral("linux");
    QString appVersion = QStringLiteral("0.0.0");
    QString buildNumber = QStringLiteral("0");
    QString deviceModel = QStringLiteral("unknown");
    QString osVersion = QStringLiteral("unknown");
    // "wayland" or "x11"; empty without a graphical session.
    QString sessionType;
    bool healthKit = false;
    bool healthConnect = false;
    bool deepLinks = true;
    bool appleSilicon = false;

    // Never fails: every read that fails keeps its fallback. Without a device service all of the
    // device fields keep theirs.
    static NativeCapabilities probe(const platform::DeviceInfo* device);
    static NativeCapabilities probe(const platform::DeviceInfo& device) { return probe(&device); }

    // True for an ARM architecture name such as "arm64" or "aarch64".
    static bool isArmArchitecture(const QString& architecture);

    bool operator==(const NativeCapabilities&) const = default;
};

} // namespace tarvo
