/*
 * Derives the app's URLs, host mappings and host checks from build constants and one
 * developer-mode flag. The flag lives in an installed DeveloperModeValue, or in a fallback when
 * there is none, and the URL methods read it on each call. At start-up the value is installed
 * first, then the launch option is set, then load applies it. Host methods first bring their input
 * to a common form, so comparisons are made on lower-case names without a port.
 */
#include "tarvo_config.h"

#include "platform/preferences/preference_store.h"
#include "tarvo_build_config.h"

#include <QPointer>
#include <QStringList>

namespace tarvo {

namespace {

// The bytes are decoded as UTF-8, which covers plain ASCII unchanged.
QString latin(const char* s) {
    return QString::fromUtf8(s);
}

// The getter and setter share this one static, which starts from the build constant on first use
// and then holds whatever was set last.
QString& appVersionState() {
    static QString version = latin(build::appVersion);
    return version;
}

// A QPointer turns null when the object it points to is destroyed, so developerMode() then returns
// to its fallback instead of a dangling pointer.
QPointer<DeveloperModeValue>& installedMode() {
    static QPointer<DeveloperModeValue> mode;
    return mode;
}

qint64& buildNumberState() {
    static qint64 number = build::buildNumber;
    return number;
}

QString hostOf(const QString& origin) {
    return QUrl(origin).host().toLower();
}

// Replace every occurrence of `from` by `to`, as the host map asks for suffix texts.
QString replaceAll(QString text, const QString& from, const QString& to) {
    return text.replace(from, to);
}

} // namespace

void DeveloperModeValue::setValue(bool on) {
    // Setting the same value again emits nothing, so listeners hear only real changes.
    if (value_ == on)
        return;
    // Stored before the signal, so a listener that calls value() already sees the new mode.
    value_ = on;
    Q_EMIT changed(on);
}

QString TarvoConfig::productionApexHost() {
    return latin(build::productionApexHost).toLower();
}
QString TarvoConfig::localDevDomain() {
    return latin(build::localDevDomain).toLower();
}
// With a local domain of dev.test this is tarvo.dev.test. The local workspace host has the
// organisation label in between, as in tarvo.acme.dev.test.
QString TarvoConfig::developerApexHost() {
    return QStringLiteral("tarvo.") + localDevDomain();
}
QString TarvoConfig::defaultOrgLabel() {
    return latin(build::defaultOrgLabel).toLower();
}
QString TarvoConfig::defaultOrgDomain() {
    return latin(build::defaultOrgDomain).toLower();
}
QString TarvoConfig::googleParentDomain() {
    return latin(build::googleParentDomain).toLower();
}

QStringList TarvoConfig::identityProviderHosts() {
    return {latin(build::googleAccountsHost), latin(build::googleOAuthHost),
            latin(build::githubHost),         latin(build::githubApiHost),
            latin(build::microsoftLoginHost), latin(build::appleSignInHost)};
}

DeveloperModeValue& TarvoConfig::developerMode() {
    if (DeveloperModeValue* mode = installedMode())
        return *mode;
    // The fallback keeps its own state. A mode set on it does not carry over to a value installed
    // later, which is why installing comes before setting the launch option.
    static DeveloperModeValue fallback;
    return fallback;
}

void TarvoConfig::install(DeveloperModeValue* mode) {
    installedMode() = mode;
}

QString TarvoConfig::appVersion() {
    return appVersionState();
}
void TarvoConfig::setAppVersion(const QString& version) {
    appVersionState() = version;
}
qint64 TarvoConfig::buildNumber() {
    return buildNumberState();
}
void TarvoConfig::setBuildNumber(qint64 build) {
    buildNumberState() = build;
}

void TarvoConfig::load(platform::PreferenceStore& store) {
    const bool stored = store.getBool(developerModeKey).value_or(false);
    // The launch value is applied, not the stored one, so a mode switched on in an earlier run
    // does not come back. The stored flag is only read to decide whether it needs clearing; when
    // it is false or absent nothing is written.
    developerMode().setValue(developerMode().launchValue());
    if (stored)
        store.setBool(developerModeKey, false);
}

void TarvoConfig::setLaunchDeveloperMode(bool on) {
    // Both are set: the value takes effect now, and the launch value makes a later load() return
    // to it instead of to off.
    developerMode().setLaunchValue(on);
    developerMode().setValue(on);
}

void TarvoConfig::setDeveloperMode(bool on, platform::PreferenceStore* store) {
    developerMode().setValue(on);
    if (store)
        store->setBool(developerModeKey, on);
}

QString TarvoConfig::apexHost() {
    return isDeveloperMode() ? developerApexHost() : productionApexHost();
}

QString TarvoConfig::baseUrl() {
    return QStringLiteral("https://") + apexHost();
}
QString TarvoConfig::apiBaseUrl() {
    return QStringLiteral("https://api.") + apexHost();
}

QString TarvoConfig::workspaceUrl() {
    if (isDeveloperMode())
        return QStringLiteral("https://tarvo.") + defaultOrgLabel() + u'.' + localDevDomain();
    return QStringLiteral("https://tarvo.") + defaultOrgDomain();
}

QString TarvoConfig::morvenaSettingsUrl() {
    return baseUrl() + QStringLiteral("/console/settings?section=morvena");
}

// Also handed to the analytics client as a function pointer, so it can be asked again after a
// change of mode. It must keep its signature and stay callable at any time.
QString TarvoConfig::analyticsOrigin() {
    return latin(isDeveloperMode() ? build::analyticsDevOrigin : build::analyticsOrigin);
}

QString TarvoConfig::analyticsCatalogUrl() {
    return latin(build::analyticsAdminOrigin) + QStringLiteral("/extensions");
}

QString TarvoConfig::hermesDocsUrl() {
    return latin(build::hermesDocsUrl);
}

QString TarvoConfig::nativeDocsUrl() {
    return latin(build::nativeDocsUrl);
}

QUrl TarvoConfig::entryUri(const QString& path) {
    QUrl url(baseUrl());
    // setPath takes decoded text, so a "?" in the path becomes %3F and does not start a query. A
    // query has to be set separately, as systemBrowserLoginUri does.
    url.setPath(path.startsWith(u'/') ? path : u'/' + path);
    return url;
}

QUrl TarvoConfig::systemBrowserLoginUri(const QString& workspaceHost) {
    QUrl url = entryUri(QStringLiteral("/login"));
    // The callback path is already percent-encoded here, since it is the value of one query
    // parameter.
    QString query = QStringLiteral("native=1&callbackUrl=%2Fapi%2Fauth%2Fnative-complete");
    const QString host = workspaceHost.trimmed().toLower();
    if (!host.isEmpty()) {
        // Encoding keeps characters such as "&" inside the value. A port's colon becomes %3A.
        query +=
            QStringLiteral("&workspaceHost=") + QString::fromLatin1(QUrl::toPercentEncoding(host));
    }
    url.setQuery(query);
    return url;
}

QUrl TarvoConfig::workspaceUri(const QString& path) {
    return resolveOnOrigin(workspaceUrl(), path);
}

// The result keeps the scheme, host and port of origin whatever the path says. "docs?a=1#top"
// becomes the path /docs with that query and fragment, while an empty path or "/" gives the root.
QUrl TarvoConfig::resolveOnOrigin(const QString& origin, const QString& rawPath) {
    QUrl base(origin);
    base.setPath(QStringLiteral("/"));
    base.setQuery(QString());
    base.setFragment(QString());
    QString path = rawPath.trimmed();
    if (path.isEmpty() || path == QLatin1String("/"))
        return base;
    // A foreign origin is never taken from a path: an absolute URL or a "//" reference (checked
    // before the leading "/" is added, so "https://x" cannot hide as "/https://x") opens general.
    const bool foreign = !QUrl(path).scheme().isEmpty() || path.startsWith(QLatin1String("//"));
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    const QUrl ref(path);
    if (!foreign && ref.scheme().isEmpty() && ref.authority().isEmpty()) {
        QUrl out = base;
        out.setPath(ref.path().isEmpty() ? QStringLiteral("/") : ref.path());
        // The query is passed on in encoded form and parsed strictly, so an escaped %26 stays part
        // of a value and does not turn into a separator.
        if (ref.hasQuery())
            out.setQuery(ref.query(QUrl::FullyEncoded), QUrl::StrictMode);
        if (ref.hasFragment())
            out.setFragment(ref.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
        return out;
    }
    QUrl out = base;
    out.setPath(QStringLiteral("/~general"));
    return out;
}

QString TarvoConfig::webViewUserAgent() {
    return QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 "
                          "(KHTML, like Gecko) Version/18.0 Safari/605.1.15 TarvoNative/") +
           appVersion();
}

QString TarvoConfig::versionWithBuild() {
    return QString::fromStdString(
        build::formatVersionWithBuild(appVersion().toStdString(), buildNumber()));
}

// Cuts at the first colon, so "Example.test:8443" becomes "example.test". Spaces stay; callers
// that may get them trim the result.
QString TarvoConfig::normalizeHost(const QString& host) {
    QString h = host.toLower();
    const qsizetype colon = h.indexOf(u':');
    if (colon >= 0)
        h.truncate(colon);
    return h;
}

// Maps local names to production ones, exact names before suffixes. Take dev.test as the local
// domain, acme as the label, and acme.example and prod.example as the production domains:
// api.tarvo.dev.test becomes api.prod.example, and x.acme.dev.test becomes x.acme.example. A host
// that matches nothing comes back normalized but otherwise unchanged.
QString TarvoConfig::toProductionHost(const QString& host) {
    const QString h = normalizeHost(host);
    const QString dev = developerApexHost();
    const QString prod = productionApexHost();
    const QString devOrgSuffix = u'.' + defaultOrgLabel() + u'.' + localDevDomain();
    if (h == dev)
        return prod;
    for (const char* prefix : {"api.", "realtime.", "status."}) {
        if (h == latin(prefix) + dev)
            return latin(prefix) + prod;
    }
    if (h == QStringLiteral("tarvo") + devOrgSuffix)
        return QStringLiteral("tarvo.") + defaultOrgDomain();
    if (h.endsWith(devOrgSuffix))
        return replaceAll(h, devOrgSuffix, u'.' + defaultOrgDomain());
    // The extra 1 drops the dot before the suffix. For foo.tarvo.dev.test that is 18 - 14 - 1 = 3
    // characters, leaving "foo".
    if (h.endsWith(u'.' + dev))
        return h.left(h.size() - dev.size() - 1) + u'.' + prod;
    return h;
}

QString TarvoConfig::toLocalHost(const QString& host) {
    const QString h = normalizeHost(host);
    const QString dev = developerApexHost();
    const QString prod = productionApexHost();
    if (h == prod || h == QStringLiteral("www.") + prod || h == QStringLiteral("app.") + prod)
        return dev;
    for (const char* prefix : {"api.", "realtime.", "status."}) {
        if (h == latin(prefix) + prod)
            return latin(prefix) + dev;
    }
    const QString orgSuffix = u'.' + defaultOrgDomain();
    if (h.endsWith(orgSuffix))
        return replaceAll(h, orgSuffix, u'.' + defaultOrgLabel() + u'.' + localDevDomain());
    if (h.endsWith(u'.' + prod))
        return h.left(h.size() - prod.size() - 1) + u'.' + dev;
    return h;
}

QString TarvoConfig::remapHost(const QString& host) {
    const QString h = normalizeHost(host).trimmed();
    // A blank host means the apex of the current mode, not an empty result.
    if (h.isEmpty())
        return apexHost();
    return isDeveloperMode() ? toLocalHost(h) : toProductionHost(h);
}

// Holds for the local apex in either mode, since the mode is not consulted.
bool TarvoConfig::isApexHost(const QString& host) {
    const QString h = normalizeHost(host);
    const QString prod = productionApexHost();
    return h == prod || h == QStringLiteral("www.") + prod || h == QStringLiteral("app.") + prod ||
           h == developerApexHost();
}

bool TarvoConfig::isAllowedInAppUri(const QUrl& uri) {
    const QString scheme = uri.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return isAllowedInAppHost(uri.host());
}

bool TarvoConfig::isSecureProductUri(const QUrl& uri) {
    return uri.scheme().toLower() == QLatin1String("https") && isAllowedInAppHost(uri.host());
}

// Tests run from exact names to suffixes, and the first match admits the host. The platform and
// workspace hosts follow the mode, while the fixed production names are admitted in both modes.
bool TarvoConfig::isAllowedInAppHost(const QString& host) {
    const QString h = normalizeHost(host).trimmed();
    if (h.isEmpty())
        return false;
    const QString platformHost = hostOf(baseUrl());
    const QString workspaceHost = hostOf(workspaceUrl());
    if (h == platformHost || h == workspaceHost)
        return true;
    const QString prod = productionApexHost();
    const QStringList fixed = {prod, QStringLiteral("www.") + prod, QStringLiteral("api.") + prod,
                               QStringLiteral("realtime.") + prod,
                               QStringLiteral("tarvo.") + defaultOrgDomain()};
    if (fixed.contains(h))
        return true;
    // The leading dot makes the match end at a label boundary: a.prod.example passes for
    // prod.example, but notprod.example does not.
    if (h.endsWith(u'.' + prod))
        return true;
    if (h.endsWith(u'.' + defaultOrgDomain()) && h.contains(QLatin1String("tarvo")))
        return true;
    // The local stack's names resolve to this machine, where any program can serve them: they
    // are product hosts only while the user works against that stack.
    if (isDeveloperMode() && (h.endsWith(u'.' + localDevDomain()) || h == localDevDomain()))
        return true;
    for (const QString& originHost : {platformHost, workspaceHost}) {
        const QStringList labels = originHost.split(u'.');
        // A single-label host has no two-label parent to compare with.
        if (labels.size() < 2)
            continue;
        const QString parent = labels.mid(labels.size() - 2).join(u'.');
        if (h == parent || h.endsWith(u'.' + parent))
            return true;
    }
    return false;
}

// Identity provider hosts match on any path, but a subdomain of the Google parent domain counts
// only when its path looks like a sign-in. The path was lowered first, so ServiceLogin matches
// too.
bool TarvoConfig::isOAuthNavigation(const QUrl& uri) {
    const QString host = uri.host().toLower();
    const QString path = uri.path().toLower();
    for (const QString& idp : identityProviderHosts()) {
        if (host == idp.toLower())
            return true;
    }
    if (host.endsWith(u'.' + googleParentDomain())) {
        return path.contains(QLatin1String("oauth")) || path.contains(QLatin1String("signin")) ||
               path.contains(QLatin1String("servicelogin"));
    }
    return false;
}

} // namespace tarvo
