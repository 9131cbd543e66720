/*
 * Fetches a release manifest, compares it with the installed version and keeps the outcome in
 * available_ and dismissed_, from which the banner text and the installer address are derived.
 * start() runs the first check() and then arms the timer; the app coming to the front runs check()
 * as well, and checking_ keeps two from overlapping. A newer release goes on to notifyOnce(),
 * which raises an alert and stores the release's key once it was shown. dispose() leaves timer_
 * null, which stops later checks before they begin.
 */
#include "app_update_monitor.h"

#include "base/clock.h"
#include "config/tarvo_config.h"
#include "platform/launcher/url_launcher.h"
#include "platform/preferences/preference_store.h"
#include "tarvo_build_config.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QUrlQuery>

namespace tarvo {

namespace {

const HttpHeaders kManifestHeaders{
    {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}};
const QString kNotJson = QStringLiteral("the release manifest is not JSON");
const QString kUpdatePayload = QStringLiteral("tarvo://update");

// The diagnostic line of a failed check. There is no stack to print in C++; the line names the
// step that failed instead.
void reportSkipped(const QString& error, const QUrl& url) {
    qWarning("Update check skipped: %s\n    at AppUpdateMonitor::check (GET %s)", qPrintable(error),
             qPrintable(url.toDisplayString()));
}

// Version and build together, so version "1.4.0" with build 27 gives "1.4.0+27", and build 28 of
// the same version is announced anew.
QString releaseKey(const ReleaseManifest& m) {
    return m.version + u'+' + QString::number(m.build);
}

QString alertTitle(const ReleaseManifest& m) {
    return QCoreApplication::translate("tarvo::AppUpdateMonitor", "TARVO ") + m.label() +
           QCoreApplication::translate("tarvo::AppUpdateMonitor", " is ready");
}

QString alertBody(const QString& currentLabel) {
    return QCoreApplication::translate("tarvo::AppUpdateMonitor", "You are on ") + currentLabel +
           QCoreApplication::translate("tarvo::AppUpdateMonitor",
                                       ". Install the update to stay current.");
}

} // namespace

InstalledVersion InstalledVersion::fromBuild() {
    return {QString::fromUtf8(build::appVersion), QString::number(build::buildNumber)};
}

AppUpdateMonitor::AppUpdateMonitor(platform::PreferenceStore* preferences,
                                   platform::UrlLauncher* launcher,
                                   std::unique_ptr<NotificationService> notifications,
                                   const Clock& clock, Options options, QObject* parent)
    : QObject(parent)
    , preferences_(preferences)
    , launcher_(launcher)
    , notifications_(std::move(notifications))
    , clock_(clock)
    , options_(std::move(options))
    , timer_(clock.createTimer())
    , currentLabel_(TarvoConfig::versionWithBuild()) {
    // The function is kept, not its result, so each address is built on the origin in force at
    // that moment.
    if (!options_.baseUrl)
        options_.baseUrl = &TarvoConfig::baseUrl;
    client_.setBodyLimit(manifestLimit);
}

// Defined here because the header only declares Timer, and deleting it through unique_ptr needs
// the full type.
AppUpdateMonitor::~AppUpdateMonitor() = default;

QString AppUpdateMonitor::baseUrl() const {
    QString base = options_.baseUrl();
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QUrl AppUpdateMonitor::manifestUrl() const {
    QUrl url(baseUrl() + QStringLiteral("/downloads/manifest.json"));
    QUrlQuery query;
    // The time in milliseconds makes the address differ between checks, so a cache does not answer
    // with an old manifest.
    query.addQueryItem(QStringLiteral("t"), QString::number(clock_.now().toMSecsSinceEpoch()));
    url.setQuery(query);
    return url;
}

QUrl AppUpdateMonitor::fallbackInstallerUrl() const {
    return QUrl(baseUrl() + QStringLiteral("/downloads/TARVO-linux-amd64.deb"));
}

std::optional<QString> AppUpdateMonitor::bannerText() const {
    if (!available_ || dismissed_)
        return std::nullopt;
    return tr("TARVO ") + available_->label() + tr(" is ready. You are on ") + currentLabel_ + u'.';
}

QCoro::Task<> AppUpdateMonitor::start() {
    // A second start() must not connect again, or each state change would be handled twice.
    if (!observing_) {
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            connect(app, &QGuiApplication::applicationStateChanged, this,
                    &AppUpdateMonitor::onApplicationStateChanged);
        }
        observing_ = true;
    }
    QPointer<AppUpdateMonitor> self(this);
    co_await check();
    // During the wait the monitor may have been deleted, dispose() may have taken the timer, or
    // another start() may have armed it already.
    if (!self || !timer_ || timer_->isActive())
        co_return;
    timer_->start(options_.checkIntervalMs, true, [this] { check(); });
}

void AppUpdateMonitor::onApplicationStateChanged(Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive)
        return;
    // Cleared before the check, so the banner is back at once and does not depend on the request
    // succeeding.
    if (dismissed_) {
        dismissed_ = false;
        Q_EMIT changed();
    }
    check();
}

QCoro::Task<> AppUpdateMonitor::check() {
    if (checking_ || !timer_)
        co_return;
    // Each way out below that leaves the monitor alive has to clear this again, or no later check
    // would run. The exits for a deleted monitor cannot touch it.
    checking_ = true;
    QPointer<AppUpdateMonitor> self(this);

    // Read anew for each check. A blank version or a build number that does not parse leaves the
    // value TarvoConfig already has.
    const InstalledVersion installed = options_.installed();
    if (!installed.version.trimmed().isEmpty())
        TarvoConfig::setAppVersion(installed.version.trimmed());
    bool buildOk = false;
    const qint64 build = installed.buildNumber.trimmed().toLongLong(&buildOk);
    if (buildOk)
        TarvoConfig::setBuildNumber(build);
    // Taken after both setters, so the banner and the alert name the version the manifest is
    // compared with.
    currentLabel_ = TarvoConfig::versionWithBuild();

    const QUrl url = manifestUrl();
    const HttpResponse response =
        co_await client_.get(url, kManifestHeaders, options_.manifestTimeoutMs);
    if (!self)
        co_return;

    std::optional<ReleaseManifest> manifest;
    // A failed request or an unreadable body leaves available_ alone, so an update already on
    // offer survives a lost connection. A status other than 200 goes on with no manifest and
    // withdraws the offer below.
    if (!response.error.isEmpty()) {
        reportSkipped(response.error, url);
        checking_ = false;
        co_return;
    }
    // Any answer but 200 (304, 404, ...) means there is no manifest to offer.
    if (response.status == 200) {
        const std::optional<QJsonValue> json = decodeManifestJson(response.body);
        if (!json) {
            reportSkipped(kNotJson, url);
            checking_ = false;
            co_return;
        }
        manifest = parseReleaseManifest(*json);
    }

    if (manifest && remoteIsNewer(TarvoConfig::appVersion(), TarvoConfig::buildNumber(),
                                  manifest->version, manifest->build)) {
        // Has to be compared before available_ is overwritten. "Later" holds for one release:
        // 1.4.0+27 stays dismissed when it is seen again, while 1.4.0+28 brings the banner back.
        const bool isNew = !available_ || available_->build != manifest->build ||
                           available_->version != manifest->version;
        available_ = manifest;
        if (isNew)
            dismissed_ = false;
        // Sent before the alert is awaited, so the banner does not wait for the notification
        // permission.
        Q_EMIT changed();
        co_await notifyOnce(*manifest);
        if (!self)
            co_return;
    } else if (available_) {
        available_.reset();
        Q_EMIT changed();
    }
    checking_ = false;
}

// The manifest comes by value, so the coroutine has its own copy across the waits. Without a
// preference store there is no alert at all, as nothing could remember that it was shown.
QCoro::Task<> AppUpdateMonitor::notifyOnce(ReleaseManifest manifest) {
    const QString key = releaseKey(manifest);
    if (!preferences_ || !notifications_ || preferences_->getString(notifiedBuildKey) == key)
        co_return;
    QPointer<AppUpdateMonitor> self(this);
    co_await notifications_->initialize();
    if (!self)
        co_return;
    co_await notifications_->requestPermission();
    if (!self)
        co_return;
    const bool raised = co_await notifications_->showWorkspaceAlert(
        alertTitle(manifest), alertBody(currentLabel_), notificationId, kUpdatePayload);
    // Announced only when the user could see it: with no server now, the next check tries again.
    if (!self || !raised)
        co_return;
    preferences_->setString(notifiedBuildKey, key);
}

void AppUpdateMonitor::later() {
    dismissed_ = true;
    Q_EMIT changed();
}

QUrl AppUpdateMonitor::installerUrl() const {
    const QUrl fallback = fallbackInstallerUrl();
    if (!available_ || !available_->url)
        return fallback;
    // The manifest names the package; it may not send the user anywhere else (another site, a
    // mail with an attachment): only https on the product's own host.
    const QUrl url(*available_->url, QUrl::StrictMode);
    const bool ours = url.isValid() && url.scheme() == QLatin1String("https") &&
                      url.userInfo().isEmpty() && !url.host().isEmpty() &&
                      url.host().compare(fallback.host(), Qt::CaseInsensitive) == 0;
    return ours ? url : fallback;
}

void AppUpdateMonitor::openInstaller() {
    const QUrl url = installerUrl();
    // An origin that is empty leaves only "/downloads/...", which is relative and is not passed to
    // the launcher.
    if (!url.isValid() || url.isRelative() || !launcher_)
        return;
    launcher_->launch(url);
}

void AppUpdateMonitor::dispose() {
    if (timer_)
        timer_->stop();
    timer_.reset();
    if (auto* app = QCoreApplication::instance())
        disconnect(app, nullptr, this, nullptr);
    // Stays true so that a later start() does not connect to the application again; its check()
    // returns at once on the null timer_.
    observing_ = true;
}

} // namespace tarvo
