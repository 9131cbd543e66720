#include "analytics_setup.h"

#include "config/tarvo_config.h"
#include "desktop/window_metrics.h"
#include "morvena_analytics.h"
#include "native/http/analytics_http.h"
#include "ui/first_paint.h"
#include "ui/navigator.h"

namespace tarvo {

namespace {

// The runtime fetch goes ahead after this long even when no paint came.
constexpr int kFirstPaintWaitMs = 3000;

} // namespace

void startAnalytics(QWidget* window, platform::PreferenceStore& preferences, QObject* owner) {
    auto* metrics = new WindowMetrics(window, owner);
    MorvenaConfig config;
    config.apiOrigin = TarvoConfig::analyticsOrigin();
    config.currentApiOrigin = &TarvoConfig::analyticsOrigin;
    MorvenaAnalyticsImpl::Services services;
    services.preferences = &preferences;
    services.http = [] { return std::make_unique<AnalyticsHttp>(); };
    services.window = metrics;
    // The first batch leaves once the home screen is painted, not in its way.
    services.whenShown = [window = QPointer<QWidget>(window)](std::function<void()> flush) {
        // Without a window there is no paint to wait for: held, nothing would ever leave.
        if (window)
            afterFirstPaint(window, std::move(flush), kFirstPaintWaitMs);
        else
            flush();
    };
    if (auto error = MorvenaAnalytics::configure(std::move(config), std::move(services), owner)) {
        // There is no stack to print in C++; the second line names the step that failed.
        qWarning("Morvena analytics skipped: %s\n    at MorvenaAnalytics::configure",
                 qPrintable(*error));
        delete metrics;
        return;
    }
    // Nothing waits for the runtime, and nothing reads it yet. Its request, the first of the
    // launch, would set up TLS before the home screen is painted.
    afterFirstPaint(
        window, [] { MorvenaAnalytics::loadExtensions(); }, kFirstPaintWaitMs);
}

void observeScreens(Navigator& navigator) {
    if (!MorvenaAnalytics::isConfigured())
        return;
    MorvenaAnalyticsImpl* client = MorvenaAnalytics::instance();
    QObject::connect(&navigator, &Navigator::pushed, client,
                     [client](const QString& name) { client->navigatorObserver().didPush(name); });
    QPointer<Navigator> guard(&navigator);
    QObject::connect(&navigator, &Navigator::popped, client, [client, guard](const QString&) {
        if (guard)
            client->navigatorObserver().didPop(guard->topName());
    });
}

} // namespace tarvo
