/*
 * Sets up the process's single analytics client and hands it out through static calls. configure
 * publishes the client only after initialize succeeded, so the other calls find either a ready
 * client or null. Once the owner destroys the client, they behave as they did before configure.
 */
#include "morvena_analytics.h"

namespace tarvo {

namespace {

// The process-wide instance; it goes with its owner.
QPointer<MorvenaAnalyticsImpl>& current() {
    static QPointer<MorvenaAnalyticsImpl> instance;
    return instance;
}

} // namespace

std::optional<QString> MorvenaAnalytics::configure(MorvenaConfig config,
                                                   MorvenaAnalyticsImpl::Services services,
                                                   QObject* owner) {
    // StrictMode rejects malformed text instead of repairing it. apiOrigin must pass even when
    // currentApiOrigin is set, because only this field is checked.
    const QUrl origin(config.apiOrigin, QUrl::StrictMode);
    if (!origin.isValid() || origin.host().isEmpty() ||
        (origin.scheme() != u"https" && origin.scheme() != u"http"))
        return QStringLiteral("the analytics origin is not an http(s) URL: \"") + config.apiOrigin +
               u'"';
    if (!services.preferences)
        return QStringLiteral("no preference store");
    auto client = std::make_unique<MorvenaAnalyticsImpl>(std::move(config), std::move(services));
    if (auto error = client->initialize())
        return error;
    client->setParent(owner);
    // The parent set just above owns the client from here on; current() merely watches it and
    // turns null when it dies.
    current() = client.release();
    return std::nullopt;
}

bool MorvenaAnalytics::isConfigured() {
    return !current().isNull();
}

MorvenaAnalyticsImpl* MorvenaAnalytics::instance() {
    if (!current())
        qWarning("%s", qPrintable(notConfiguredMessage));
    return current();
}

MorvenaNavigatorObserver* MorvenaAnalytics::navigatorObserver() {
    MorvenaAnalyticsImpl* client = instance();
    return client ? &client->navigatorObserver() : nullptr;
}

QCoro::Task<MorvenaExtensionsRuntime> MorvenaAnalytics::loadExtensions() {
    MorvenaAnalyticsImpl* client = instance();
    if (!client)
        co_return MorvenaExtensionsRuntime{};
    co_return co_await client->extensions().fetchRuntime();
}

} // namespace tarvo
