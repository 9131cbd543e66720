#include "web/web_profile.h"

#include "config/tarvo_config.h"
#include "platform/spelling/spelling_dictionaries.h"
#include "ui/web/web_storage.h"
#include "web/engine_accessibility.h"
#include "web/engine_downloads.h"
#include "web/spell_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace tarvo {

namespace {

struct AppProfile {
    QPointer<QWebEngineProfile> production;
    QPointer<QWebEngineProfile> developer;
    std::optional<QStringList> spelling;
};

AppProfile& appProfile() {
    static AppProfile state;
    return state;
}

} // namespace

QWebEngineProfile* WebProfile::create(const QString& storageDir, QObject* parent,
                                      const QString& storageName) {
    WebStorage::restrictToOwner(storageDir);
    // The engine reads where its dictionaries are once, when it starts.
    platform::spelling::locateDictionaries();
    prepareEngineAccessibility();
    // A storage name makes the profile disk-based; the paths below then decide where.
    auto* profile = new QWebEngineProfile(storageName, parent);
    profile->setPersistentStoragePath(storageDir + QStringLiteral("/storage"));
    profile->setCachePath(storageDir + QStringLiteral("/cache"));
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    // Cookies the site gives a lifetime survive a restart; session cookies end with the app,
    // as in a browser.
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);

    QWebEngineSettings* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);

    spellcheck::apply(
        profile, platform::spelling::languagesFor(appProfile().spelling, QLocale::system().name(),
                                                  platform::spelling::availableLanguages()));
    EngineDownloads::of(profile);
    return profile;
}

QWebEngineProfile* WebProfile::app() {
    AppProfile& state = appProfile();
    // The engine remembers the certificates it was told to accept for as long as the profile
    // lives; the stand-in's, accepted in developer mode, must not be trusted in production.
    const bool developer = TarvoConfig::isDeveloperMode();
    QPointer<QWebEngineProfile>& profile = developer ? state.developer : state.production;
    if (!profile) {
        profile = developer ? create(WebStorage::appDir(), QCoreApplication::instance(),
                                     QStringLiteral("tarvo-developer"))
                            : create(WebStorage::appDir(), QCoreApplication::instance());
    }
    return profile;
}

void WebProfile::setSpellingChoice(std::optional<QStringList> chosen) {
    AppProfile& state = appProfile();
    state.spelling = std::move(chosen);
    const QStringList languages = platform::spelling::languagesFor(
        state.spelling, QLocale::system().name(), platform::spelling::availableLanguages());
    spellcheck::apply(state.production, languages);
    spellcheck::apply(state.developer, languages);
}

QString WebProfile::siteSettingsPath(const QWebEngineProfile* profile) {
    // create() keeps the profile's storage in "<storageDir>/storage".
    return WebStorage::siteSettingsPathIn(
        QFileInfo(profile->persistentStoragePath()).absolutePath());
}

} // namespace tarvo
