#pragma once

#include <QString>

// The named channels the app and the host meet on, spelled once for both sides: a name that
// drifts by one letter on one side is a channel nobody answers.
namespace tarvo::channels {

inline constexpr QLatin1StringView imessage{"com.halvern.tarvo/imessage"};
inline constexpr QLatin1StringView imessageEvents{"com.halvern.tarvo/imessage_events"};
inline constexpr QLatin1StringView mediaDevices{"com.halvern.tarvo/media_devices"};
inline constexpr QLatin1StringView onDeviceIntelligence{"tarvo/on_device_intelligence"};
inline constexpr QLatin1StringView tray{"com.halvern.tarvo/tray"};
inline constexpr QLatin1StringView trayActions{"com.halvern.tarvo/tray/actions"};

} // namespace tarvo::channels
