/*
 * Builds workspace targets and converts them to and from a flat string map. privateSpace and org
 * normalise the host they are given, while fromPrefs keeps it as stored; remappedForEnvironment
 * adapts such a host to the current mode through withHost. These last two return a changed copy
 * and leave the original alone.
 */
#include "workspace_target.h"

#include "config/tarvo_config.h"

#include <QCoreApplication>
#include <QUrl>

namespace tarvo {

namespace {

// Both the stored kind and the fixed id of the private space. With another value here, private
// targets already stored would be restored as organisations.
const QString privateId = QStringLiteral("private");

// Treats an empty value like a missing one, unlike optionalValue, which returns a stored empty
// string as it is.
QString valueOr(const WorkspaceTarget::Prefs& prefs, const QString& key, const QString& fallback) {
    const QString v = prefs.value(key);
    return v.isEmpty() ? fallback : v;
}

std::optional<QString> optionalValue(const WorkspaceTarget::Prefs& prefs, const QString& key) {
    const auto it = prefs.constFind(key);
    if (it == prefs.constEnd())
        return std::nullopt;
    return it.value();
}

} // namespace

QString workspaceKindName(WorkspaceKind kind) {
    return kind == WorkspaceKind::Private ? privateId : QStringLiteral("org");
}

WorkspaceTarget WorkspaceTarget::privateSpace(const std::optional<QString>& platformHost) {
    QString host =
        TarvoConfig::normalizeHost(platformHost.value_or(QUrl(TarvoConfig::baseUrl()).host()));
    // Covers both a given host that normalises to nothing and a base URL without a host.
    if (host.isEmpty())
        host = TarvoConfig::productionApexHost();
    WorkspaceTarget t;
    // `slug` stays unset for the private space, so toPrefs writes no such key.
    t.kind = WorkspaceKind::Private;
    t.id = privateId;
    t.name = QCoreApplication::translate("tarvo::WorkspaceTarget", "Private");
    t.host = host;
    t.homePath = QStringLiteral("/me");
    t.subtitle = QCoreApplication::translate("tarvo::WorkspaceTarget", "Just you and your agents");
    return t;
}

WorkspaceTarget WorkspaceTarget::org(const QString& host, const QString& name, const QString& slug,
                                     const QString& homePath,
                                     const std::optional<QString>& subtitle) {
    WorkspaceTarget t;
    t.kind = WorkspaceKind::Org;
    // The id is the lower-case slug: "Acme" gives "acme" for both. An empty slug would make a
    // target that fromPrefs refuses to restore.
    t.id = slug.toLower();
    t.name = name;
    t.host = TarvoConfig::normalizeHost(host);
    t.homePath = homePath;
    t.slug = t.id;
    t.subtitle = subtitle.value_or(t.host);
    return t;
}

std::optional<WorkspaceTarget> WorkspaceTarget::fromPrefs(const Prefs& prefs) {
    const QString kind = prefs.value(QStringLiteral("kind"));
    const QString host = prefs.value(QStringLiteral("host"));
    const QString name = prefs.value(QStringLiteral("name"));
    const QString id = prefs.value(QStringLiteral("id"));
    if (host.isEmpty() || id.isEmpty())
        return std::nullopt;

    WorkspaceTarget t;
    t.host = host;
    t.subtitle = optionalValue(prefs, QStringLiteral("subtitle"));
    // Either mark is enough, so a record with the id "private" and no kind is still private. Any
    // other kind, even a missing one, is read as an organisation.
    if (kind == privateId || id == privateId) {
        t.kind = WorkspaceKind::Private;
        t.id = privateId;
        // A stored name is kept as it was saved, even if the interface language has changed since.
        t.name = name.isEmpty() ? QCoreApplication::translate("tarvo::WorkspaceTarget", "Private")
                                : name;
        t.homePath = valueOr(prefs, QStringLiteral("homePath"), QStringLiteral("/me"));
        return t;
    }
    t.kind = WorkspaceKind::Org;
    t.id = id;
    t.name = name.isEmpty() ? id : name;
    t.homePath = valueOr(prefs, QStringLiteral("homePath"), QStringLiteral("/~general"));
    // Records without a slug fall back to the id, which org sets to the same text.
    t.slug = optionalValue(prefs, QStringLiteral("slug")).value_or(id);
    return t;
}

WorkspaceTarget::Prefs WorkspaceTarget::toPrefs() const {
    Prefs prefs{{QStringLiteral("kind"), workspaceKindName(kind)},
                {QStringLiteral("id"), id},
                {QStringLiteral("name"), name},
                {QStringLiteral("host"), host},
                {QStringLiteral("homePath"), homePath}};
    // Unset values are left out instead of being written empty, because fromPrefs would restore an
    // empty subtitle as a set one.
    if (slug)
        prefs.insert(QStringLiteral("slug"), *slug);
    if (subtitle)
        prefs.insert(QStringLiteral("subtitle"), *subtitle);
    return prefs;
}

WorkspaceTarget WorkspaceTarget::withHost(const QString& newHost) const {
    const QString h = TarvoConfig::normalizeHost(newHost).trimmed();
    // An empty or unchanged host returns before the subtitle is touched, so an organisation keeps
    // a subtitle of its own.
    if (h.isEmpty() || h == host)
        return *this;
    WorkspaceTarget t = *this;
    t.host = h;
    // An organisation's subtitle follows its host, whatever it said before; the private space
    // keeps its tagline.
    if (kind == WorkspaceKind::Org)
        t.subtitle = h;
    return t;
}

WorkspaceTarget WorkspaceTarget::remappedForEnvironment() const {
    return withHost(TarvoConfig::remapHost(host));
}

} // namespace tarvo
