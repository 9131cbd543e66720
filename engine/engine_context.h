#pragma once

#include <QStringList>

class QWidget;

namespace tarvo::engine {

class BinaryMessenger;
class PluginRegistry;

// What the engine hands App's entry point. App keeps pointers, never ownership.
struct EngineContext {
    static constexpr int currentAbiVersion = 1;
    int abiVersion = currentAbiVersion;
    BinaryMessenger* messenger = nullptr; // App's end of the channel bus
    PluginRegistry* registry = nullptr;
    QWidget* view = nullptr; // App places its navigator inside
    QStringList arguments;   // the program's arguments, without the program name
};

// The one C entry App exports. Returns 0 when App is running.
using AppEntryFunction = int (*)(EngineContext* context);
inline constexpr const char* appEntrySymbol = "tarvo_app_main";

} // namespace tarvo::engine
