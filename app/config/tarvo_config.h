#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace tarvo::platform {
class PreferenceStore;
}

namespace tarvo {

// Observable developer-mode flag: a value holder that tells listeners when it changes, and the
// run's launch option it returns to at every load. The app object owns the run's one and
// installs it in TarvoConfig (tests install their own).
class DeveloperModeValue : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool value() const { return value_; }
    void setValue(bool on);
    bool launchValue() const { return launchValue_; }
    void setLaunchValue(bool on) { launchValue_ = on; }

Q_SIGNALS:
    void changed(bool on);

private:
    bool value_ = false;
    bool launchValue_ = false;
};

// The one place that knows which environment the app talks to and how the product's hosts are
// named. All members are static; nothing is cached, so every value follows a change of mode.
class TarvoConfig {
public:
    TarvoConfig() = delete;

    static inline const QString developerModeKey = QStringLiteral("tarvo.developerMode");

    // Settings (build-time values).
    static QString productionApexHost();
    static QString localDevDomain();
    static QString developerApexHost();
    static QString defaultOrgLabel();
    static QString defaultOrgDomain();
    static QStringList identityProviderHosts();
    static QString googleParentDomain();

    // Process-wide state. The developer mode is the installed value (the app object's), or a
    // process default before any is installed; install(nullptr) returns to the default.
    static DeveloperModeValue& developerMode();
    static void install(DeveloperModeValue* mode);
    static QString appVersion();
    static void setAppVersion(const QString& version);
    static qint64 buildNumber();
    static void setBuildNumber(qint64 build);

    // Start-up reset: developer mode off (or on for a run launched with the developer-mode
    // option), and a stored true written back as false.
    static void load(platform::PreferenceStore& store);
    // The launch option: this run starts, and restarts at every load(), in developer mode,
    // without storing anything.
    static void setLaunchDeveloperMode(bool on);
    // Listeners are told before the store is written; a store failure is ignored.
    static void setDeveloperMode(bool on, platform::PreferenceStore* store);
    static bool isDeveloperMode() { return developerMode().value(); }

    static QString apexHost();
    static QString baseUrl();
    static QString apiBaseUrl();
    static QString workspaceUrl();
    static QString morvenaSettingsUrl();
    static QString analyticsOrigin();
    // The analytics admin console's extensions catalogue.
    static QString analyticsCatalogUrl();
    static QString hermesDocsUrl();
    static QString nativeDocsUrl();

    static QUrl entryUri(const QString& path = QStringLiteral("/"));
    // `workspaceHost`, when given, asks the platform to finish the sign-in in that space.
    static QUrl systemBrowserLoginUri(const QString& workspaceHost = {});
    static QUrl workspaceUri(const QString& path = QStringLiteral("/"));
    static QUrl resolveOnOrigin(const QString& origin, const QString& path);

    static QString webViewUserAgent();
    static QString versionWithBuild();

    static QString normalizeHost(const QString& host);
    static QString remapHost(const QString& host);
    static QString toProductionHost(const QString& host);
    static QString toLocalHost(const QString& host);
    static bool isApexHost(const QString& host);
    static bool isAllowedInAppUri(const QUrl& uri);
    static bool isAllowedInAppHost(const QString& host);
    // A product page served over https: only such a page may use the clipboard and the page
    // channels.
    static bool isSecureProductUri(const QUrl& uri);
    static bool isOAuthNavigation(const QUrl& uri);
};

} // namespace tarvo
