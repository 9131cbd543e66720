#pragma once

#include "native/http/http_client.h"
#include "native/notifications/notification_service.h"
#include "updates/release_manifest.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

namespace platform {
class PreferenceStore;
class UrlLauncher;
} // namespace platform

class Clock;
class Timer;

// The running package's version as the system reports it.
struct InstalledVersion {
    QString version;
    QString buildNumber;
    // What this build was made as; there is no package manager to ask.
    static InstalledVersion fromBuild();
};

struct AppUpdateMonitorOptions {
    std::function<InstalledVersion()> installed = &InstalledVersion::fromBuild;
    // The platform origin the manifest and the fallback installer live on; by default the
    // current environment's.
    std::function<QString()> baseUrl;
    int manifestTimeoutMs = 8000;
    int checkIntervalMs = 900 * 1000;
};

// Watches for new releases from `start` until `dispose`: checks at start, every 15 minutes and
// whenever the app comes back to the front; emits `changed` for the banner, raises one alert per
// release (remembered across runs once it was shown), and on request hands the installer's URL
// to the launcher, which opens it in the browser.
class AppUpdateMonitor : public QObject {
    Q_OBJECT
public:
    using Options = AppUpdateMonitorOptions;

    static inline const QString notifiedBuildKey = QStringLiteral("tarvo.update.notifiedBuild");
    static constexpr int notificationId = 19;
    // A manifest is a few hundred bytes; a larger answer is not read past this and the check is
    // skipped.
    static constexpr qint64 manifestLimit = 64 * 1024;

    // The store, the launcher and the clock are borrowed; the notification service is the
    // monitor's own.
    AppUpdateMonitor(platform::PreferenceStore* preferences, platform::UrlLauncher* launcher,
                     std::unique_ptr<NotificationService> notifications, const Clock& clock,
                     Options options = {}, QObject* parent = nullptr);
    ~AppUpdateMonitor() override;

    const std::optional<ReleaseManifest>& available() const { return available_; }
    bool dismissed() const { return dismissed_; }
    QString currentLabel() const { return currentLabel_; }
    bool isChecking() const { return checking_; }
    // The banner's text; none while there is nothing to offer or the user chose "Later".
    std::optional<QString> bannerText() const;

    // One check, then the periodic timer; follows the application's state from now on.
    QCoro::Task<> start();
    // A check that comes while another runs returns at once.
    QCoro::Task<> check();
    void later();
    void openInstaller();
    void dispose();
    // The app came to the front (Qt::ApplicationActive): show the banner again and check.
    void onApplicationStateChanged(Qt::ApplicationState state);

    QUrl fallbackInstallerUrl() const;
    // What "Update" opens: the manifest's package when it is https on the product's host, else
    // the fallback.
    QUrl installerUrl() const;
    QUrl manifestUrl() const;

Q_SIGNALS:
    // `available` or `dismissed` changed.
    void changed();

private:
    QCoro::Task<> notifyOnce(ReleaseManifest manifest);
    QString baseUrl() const;

    platform::PreferenceStore* preferences_;
    platform::UrlLauncher* launcher_;
    std::unique_ptr<NotificationService> notifications_;
    const Clock& clock_;
    Options options_;
    HttpClient client_;
    std::unique_ptr<Timer> timer_;
    std::optional<ReleaseManifest> available_;
    bool dismissed_ = false;
    bool checking_ = false;
    bool observing_ = false;
    QString currentLabel_;
};

} // namespace tarvo
