#pragma once

class QObject;

namespace tarvo::engine {
class BinaryMessenger;
}
namespace tarvo::platform {
class PreferenceStore;
}

namespace tarvo::host {

// What the program hands a channel module when it loads it.
struct ChannelModuleContext {
    engine::BinaryMessenger* messenger = nullptr;
    platform::PreferenceStore* preferences = nullptr;
};

// The one C entry a channel module exports: it registers the module's channels on the context's
// messenger and returns the object that owns them. Deleting that object unregisters them.
using ChannelModuleEntry = QObject* (*)(const ChannelModuleContext* context);
inline constexpr char channelModuleEntrySymbol[] = "tarvo_channel_module_create";

} // namespace tarvo::host
