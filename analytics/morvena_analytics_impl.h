#pragma once

#include "morvena_config.h"
#include "morvena_device_context.h"
#include "morvena_event_queue.h"
#include "morvena_extensions_client.h"
#include "morvena_http.h"
#include "morvena_navigator_observer.h"
#include "morvena_session_store.h"
#include "morvena_transport.h"
#include "platform/preferences/preference_store.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

namespace platform {
class PreferenceStore;
}
class Clock;
class Timer;

// The analytics client: records events durably, follows the app's state and window, and sends
// what is queued in batches.
class MorvenaAnalyticsImpl : public QObject {
    Q_OBJECT
public:
    // The store, the clock and the window metrics are borrowed; `http` makes the transport's and
    // the extension client's own HTTP clients.
    struct Services {
        platform::PreferenceStore* preferences = nullptr;
        const Clock* clock = nullptr;
        MorvenaHttpFactory http;
        MorvenaWindowMetrics* window = nullptr;
        // Runs the first flush once the app has shown itself, so the launch's first request
        // does not stand before the first paint; without it, as soon as the current work is done.
        std::function<void(std::function<void()>)> whenShown;
    };

    MorvenaAnalyticsImpl(MorvenaConfig config, Services services, QObject* parent = nullptr);
    ~MorvenaAnalyticsImpl() override;

    // Loads the session and the queue, starts following the app, records the session start and
    // the device, and flushes once the app was shown (see Services::whenShown). The error when the
    // session cannot be kept.
    std::optional<QString> initialize();

    // Records an event; an empty name is ignored.
    void track(const QString& name, const QJsonObject& properties = {});
    void screen(const QString& name);
    // Sends what is queued, 25 at a time, until the queue is empty or a batch fails. One flush
    // at a time: a flush asked for during another returns at once.
    QCoro::Task<> flush();
    void onApplicationStateChanged(Qt::ApplicationState state);

    MorvenaNavigatorObserver& navigatorObserver();
    MorvenaExtensionsClient& extensions() { return extensions_; }
    MorvenaEventQueue& queue() { return queue_; }
    MorvenaSessionStore& session() { return session_; }
    const MorvenaConfig& config() const { return config_; }
    const std::optional<MorvenaDeviceContext>& deviceContext() const { return deviceContext_; }
    bool isFlushing() const { return flushing_; }

private:
    void record(const QString& name, const QJsonObject& properties);
    QJsonObject propertiesFor(const QJsonObject& own) const;
    void scheduleFlush();
    void startFlush();
    // Holds writes and sends until the app was shown (Services::whenShown).
    void hold(bool held);
    void release();
    void onWindowSettled();
    MorvenaDeviceContext captureDevice() const;

    MorvenaConfig config_;
    Services services_;
    std::unique_ptr<Clock> ownClock_; // when none is given: the real time
    const Clock& clock_;
    MorvenaEventQueue queue_;
    MorvenaSessionStore session_;
    MorvenaTransport transport_;
    MorvenaExtensionsClient extensions_;
    std::unique_ptr<Timer> flushTimer_;
    std::unique_ptr<Timer> windowTimer_;
    std::optional<MorvenaDeviceContext> deviceContext_;
    std::unique_ptr<MorvenaNavigatorObserver> navigatorObserver_;
    QPointer<MorvenaWindowMetrics> window_;
    bool flushing_ = false;
    bool held_ = false;
    QPointer<platform::PreferenceStore> liveStore_;
    bool observing_ = false;
};

} // namespace tarvo
