#pragma once

#include "morvena_analytics_impl.h"

namespace tarvo {

// The analytics client of the process: configured once at start, then used by whoever records
// events.
class MorvenaAnalytics {
public:
    MorvenaAnalytics() = delete;

    static inline const QString notConfiguredMessage =
        QStringLiteral("MorvenaAnalytics.configure() must be called before use.");

    // Creates and initialises the client and makes it the process's one. `owner` keeps it alive;
    // the client ends with it. The error when the client could not be set up (there is then no
    // instance).
    static std::optional<QString>
    configure(MorvenaConfig config, MorvenaAnalyticsImpl::Services services, QObject* owner);
    static bool isConfigured();
    // The client, or none (with the diagnostic line of notConfiguredMessage) before configure.
    static MorvenaAnalyticsImpl* instance();
    static MorvenaNavigatorObserver* navigatorObserver();
    // The extension runtime, fetched once per start; empty before configure.
    static QCoro::Task<MorvenaExtensionsRuntime> loadExtensions();
};

} // namespace tarvo
