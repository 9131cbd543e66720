/*
 * Turns app activity into queued events and drives their delivery. Calls to track and screen,
 * state changes and settled window changes all pass through record, which stamps the session's
 * ids, queues the event and schedules a flush. One flush loop at a time takes batches from the
 * queue's head and removes them once the transport reports success. initialize must run first,
 * since it loads the session and the queue; with whenShown given, it also holds writes and
 * scheduled sends until release.
 */
#include "morvena_analytics_impl.h"

#include "base/clock.h"

#include <QGuiApplication>
#include <QTimer>

namespace tarvo {

namespace {

const QString kEngagement = QStringLiteral("engagement");
const QString kFunnel = QStringLiteral("funnel");
const QString kUnknown = QStringLiteral("unknown");

std::unique_ptr<MorvenaHttp> makeHttp(const MorvenaHttpFactory& factory) {
    return factory ? factory() : nullptr;
}

} // namespace

// Members are initialised in the order the class declares them, and this order matters: config_
// and services_ are filled before later members read them, and ownClock_ exists before clock_ may
// refer to it. The HTTP factory is called twice, so the transport and the extensions client share
// no HTTP object.
MorvenaAnalyticsImpl::MorvenaAnalyticsImpl(MorvenaConfig config, Services services, QObject* parent)
    : QObject(parent)
    , config_(std::move(config))
    , services_(std::move(services))
    , ownClock_(services_.clock ? nullptr : std::make_unique<Clock>())
    , clock_(services_.clock ? *services_.clock : *ownClock_)
    , queue_(services_.preferences, clock_, config_.queueSize)
    , session_(services_.preferences, clock_, config_.sessionTimeoutMs)
    , transport_(config_, makeHttp(services_.http))
    , extensions_(config_, makeHttp(services_.http))
    , flushTimer_(clock_.createTimer())
    , windowTimer_(clock_.createTimer())
    , window_(services_.window)
    , liveStore_(services_.preferences) {}

MorvenaAnalyticsImpl::~MorvenaAnalyticsImpl() {
    // A run that ends before its first paint still keeps its events for the next, if the store
    // is still there to take them (the window may take it down first).
    if (held_ && liveStore_)
        hold(false);
}

std::optional<QString> MorvenaAnalyticsImpl::initialize() {
    // The session comes first: if it fails, nothing has been connected, held or recorded yet, and
    // the caller can simply drop the client.
    if (auto error = session_.load())
        return error;
    queue_.load();
    // Until the app is shown, nothing goes to the disk or the network: the launch's events are
    // written and sent together once the first paint is done.
    if (services_.whenShown)
        hold(true);
    // Keeps a repeated initialize from connecting the signals twice, which would record each state
    // change twice.
    if (!observing_) {
        observing_ = true;
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            connect(app, &QGuiApplication::applicationStateChanged, this,
                    &MorvenaAnalyticsImpl::onApplicationStateChanged);
        }
        if (window_) {
            // Each change starts the same timer again, so dragging a window edge leads to one
            // check after the size has been quiet for windowChangeDelayMs, not to an event per
            // step.
            connect(window_, &MorvenaWindowMetrics::changed, this, [this] {
                windowTimer_->start(config_.windowChangeDelayMs, false,
                                    [this] { onWindowSettled(); });
            });
        }
    }
    record(QStringLiteral("session_started"),
           QJsonObject{{kFunnel, kEngagement}, {QStringLiteral("product"), config_.product}});
    deviceContext_ = captureDevice();
    record(QStringLiteral("device_context_detected"), deviceContext_->toProperties());
    if (services_.whenShown) {
        // The callback belongs to the app and may run after the client is gone, hence the guarded
        // pointer instead of a bare this.
        services_.whenShown([self = QPointer<MorvenaAnalyticsImpl>(this)] {
            if (self)
                self->release();
        });
    } else {
        // Runs when control returns to the event loop, and not at all if the client is destroyed
        // before. If the stored queue already fills a batch, the record calls above have started
        // the flush themselves.
        QTimer::singleShot(0, this, [this] { startFlush(); });
    }
    return std::nullopt;
}

MorvenaDeviceContext MorvenaAnalyticsImpl::captureDevice() const {
    return MorvenaDeviceContext::capture(window_ ? window_->viewport() : std::nullopt);
}

void MorvenaAnalyticsImpl::track(const QString& name, const QJsonObject& properties) {
    if (name.isEmpty())
        return;
    record(name, properties);
}

void MorvenaAnalyticsImpl::screen(const QString& name) {
    record(QStringLiteral("screen_viewed"),
           QJsonObject{{QStringLiteral("screen"), name}, {kFunnel, kEngagement}});
}

// Later inserts win: the built-in values, then the configured defaults, then the event's own
// properties. The session's user id replaces a default user_id but yields to one the event carries
// itself.
QJsonObject MorvenaAnalyticsImpl::propertiesFor(const QJsonObject& own) const {
    QJsonObject p{{QStringLiteral("platform"), morvenaToolkit},
                  {QStringLiteral("product"), config_.product}};
    for (auto it = config_.defaultProperties.begin(); it != config_.defaultProperties.end(); ++it)
        p.insert(it.key(), it.value());
    for (auto it = own.begin(); it != own.end(); ++it)
        p.insert(it.key(), it.value());
    const QString userKey = QStringLiteral("user_id");
    if (session_.userId() && !own.contains(userKey))
        p.insert(userKey, *session_.userId());
    return p;
}

void MorvenaAnalyticsImpl::record(const QString& name, const QJsonObject& properties) {
    // Touched before the ids are read, so that the event carries the session as it stands after
    // this activity.
    session_.touch();
    MorvenaQueuedEvent event;
    event.name = name;
    event.siteId = config_.siteId;
    event.visitorId = session_.visitorId().value_or(kUnknown);
    event.sessionId = session_.sessionId().value_or(kUnknown);
    event.timestamp = clock_.now().toUTC();
    event.properties = propertiesFor(properties);
    queue_.enqueue(std::move(event));
    scheduleFlush();
}

void MorvenaAnalyticsImpl::scheduleFlush() {
    // Each event postpones the timed flush; a full batch goes at once.
    flushTimer_->start(config_.flushDelayMs, false, [this] { startFlush(); });
    // While a flush is running this call has no effect, but that flush's loop checks the queue
    // again after each batch sent and so reaches the new events too.
    if (queue_.size() >= config_.batchSize)
        startFlush();
}

void MorvenaAnalyticsImpl::hold(bool held) {
    held_ = held;
    session_.holdWrites(held);
    queue_.holdWrites(held);
}

void MorvenaAnalyticsImpl::release() {
    // The hold must end before startFlush, which does nothing while held_ is set. It also writes
    // what the launch left unsaved, so the events are stored before they are sent.
    hold(false);
    startFlush();
}

void MorvenaAnalyticsImpl::startFlush() {
    if (held_)
        return;
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
    // being awaited. The launch hold is checked in this method, not in flush itself.
    flush();
}

QCoro::Task<> MorvenaAnalyticsImpl::flush() {
    // There is no suspension between this test and setting the flag, so two flushes on the same
    // thread cannot both pass. Two loops would read the same head and send it twice.
    if (flushing_)
        co_return;
    flushing_ = true;
    QPointer<MorvenaAnalyticsImpl> self(this);
    while (!queue_.isEmpty()) {
        quint64 last = 0;
        QList<MorvenaQueuedEvent> batch = queue_.head(config_.batchSize, &last);
        // The events stay queued and stored during the send, so a crash here means they are sent
        // again rather than lost. With 60 queued and a batch size of 25, the loop sends 25, 25 and
        // 10.
        const bool sent = co_await transport_.sendBatch(std::move(batch));
        // The client may have been destroyed during the wait; no member may be touched before this
        // check.
        if (!self)
            co_return;
        // A failed batch stays at the head and goes out with the next flush; looping on would
        // repeat it without pause.
        if (!sent)
            break;
        // Only what was sent leaves the queue, even if the cap pushed some of it out meanwhile.
        queue_.commitSent(last);
    }
    flushing_ = false;
}

void MorvenaAnalyticsImpl::onApplicationStateChanged(Qt::ApplicationState state) {
    switch (state) {
    case Qt::ApplicationActive:
        record(QStringLiteral("app_resumed"), QJsonObject{{kFunnel, kEngagement}});
        startFlush();
        break;
    case Qt::ApplicationInactive:
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        record(QStringLiteral("app_backgrounded"), QJsonObject{{kFunnel, kEngagement}});
        // Sends now instead of waiting for the flush timer, which may not get to run once the app
        // is suspended.
        startFlush();
        break;
    }
}

void MorvenaAnalyticsImpl::onWindowSettled() {
    MorvenaDeviceContext now = captureDevice();
    // Compared with the last context recorded, so a window resized and put back within the delay
    // records nothing.
    if (deviceContext_ && deviceContext_->sameViewportAs(now))
        return;
    deviceContext_ = now;
    QJsonObject properties = now.toProperties();
    properties.insert(QStringLiteral("rotate"), true);
    record(QStringLiteral("device_context_detected"), properties);
}

MorvenaNavigatorObserver& MorvenaAnalyticsImpl::navigatorObserver() {
    if (!navigatorObserver_) {
        // Capturing this is sound because the client owns the observer; callers must not keep the
        // returned reference beyond the client's life.
        navigatorObserver_ = std::make_unique<MorvenaNavigatorObserver>(
            [this](const QString& name) { screen(name); });
    }
    return *navigatorObserver_;
}

} // namespace tarvo
