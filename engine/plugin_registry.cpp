/*
 * Keeps plug-ins in a list searched by name, which preserves the order of first registration.
 */
#include "plugin_registry.h"

namespace tarvo::engine {

void PluginRegistry::registerPlugin(const QString& name, QObject* plugin) {
    for (auto& entry : plugins_) {
        if (entry.first == name) {
            // Registering a name again swaps the object but keeps its place in the order.
            entry.second = plugin;
            return;
        }
    }
    plugins_.append({name, plugin});
}

QObject* PluginRegistry::plugin(const QString& name) const {
    for (const auto& entry : plugins_) {
        // A plug-in destroyed since it was registered gives null here, though names() still lists
        // it.
        if (entry.first == name)
            return entry.second.data();
    }
    return nullptr;
}

QStringList PluginRegistry::names() const {
    QStringList out;
    for (const auto& entry : plugins_)
        out << entry.first;
    return out;
}

} // namespace tarvo::engine
