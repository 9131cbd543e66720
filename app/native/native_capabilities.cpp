/*
 * Fills the capabilities record from the device service, starting from the declared fallbacks and
 * overwriting only what the service could tell.
 */
#include "native_capabilities.h"

#include "platform/device/device_info.h"

namespace tarvo {

namespace {

void assignIfPresent(QString& field, const std::optional<QString>& value) {
    // Blank counts as absent: " " leaves "unknown" standing, while " 6.1 " is stored as "6.1".
    if (value && !value->trimmed().isEmpty())
        field = value->trimmed();
}

} // namespace

bool NativeCapabilities::isArmArchitecture(const QString& architecture) {
    // "aarch64" is how Linux names 64-bit ARM; it does not contain "arm" but is the same thing.
    const QString name = architecture.toLower();
    // A substring match on the lowered name, so "ARMv7l" counts too and "x86_64" does not.
    return name.contains(QLatin1String("arm")) || name.contains(QLatin1String("aarch64"));
}

NativeCapabilities NativeCapabilities::probe(const platform::DeviceInfo* device) {
    NativeCapabilities caps;
    if (!device) {
        qWarning("Native probe limited: no device information service");
        return caps;
    }
    assignIfPresent(caps.appVersion, device->appVersion());
    assignIfPresent(caps.buildNumber, device->buildNumber());
    assignIfPresent(caps.deviceModel, device->model());
    assignIfPresent(caps.osVersion, device->osRelease());
    assignIfPresent(caps.sessionType, device->sessionType());
    // Without an architecture the flag keeps its false.
    if (const auto arch = device->architecture())
        caps.appleSilicon = isArmArchitecture(*arch);
    return caps;
}

} // namespace tarvo
