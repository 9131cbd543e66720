/*
 * Makes a workspace target from a host and path. targetForHost works from the strings alone, so an
 * organisation's name and slug are guesses; namedFromCatalogue replaces them when a known entry
 * has the same host.
 */
#include "target_for_host.h"

#include "config/tarvo_config.h"

namespace tarvo {

namespace {

// Both "tarvo.acme.com" and "acme.tarvo.com" give "acme". A host with no other label is returned
// whole.
QString firstOrgLabel(const QString& host) {
    for (const QString& label : host.split(u'.')) {
        if (!label.isEmpty() && label != QLatin1String("tarvo"))
            return label;
    }
    return host;
}

} // namespace

WorkspaceTarget targetForHost(const QString& host, const QString& path, bool homeIsPath) {
    if (TarvoConfig::isApexHost(host))
        return WorkspaceTarget::privateSpace(host);
    QString home;
    // Tested before `homeIsPath`, so a sign-in that lands on "/me/settings" also gets plain "/me".
    if (path.startsWith(QLatin1String("/me")))
        home = QStringLiteral("/me");
    else if (homeIsPath)
        home = path;
    else if (path.startsWith(QLatin1String("/talk")) || path.startsWith(QLatin1String("/~")))
        home = path.section(u'?', 0, 0);
    else
        home = QStringLiteral("/~general");
    return WorkspaceTarget::org(host, host, firstOrgLabel(host), home);
}

WorkspaceTarget namedFromCatalogue(WorkspaceTarget target, const QList<WorkspaceTarget>& known) {
    if (target.kind != WorkspaceKind::Org)
        return target;
    const QString host = TarvoConfig::normalizeHost(target.host);
    for (const WorkspaceTarget& entry : known) {
        // Hosts are compared in normalised form on both sides, and the first match wins.
        if (entry.kind != WorkspaceKind::Org || TarvoConfig::normalizeHost(entry.host) != host)
            continue;
        target.id = entry.id;
        target.name = entry.name;
        target.slug = entry.slug;
        target.subtitle = entry.subtitle;
        break;
    }
    return target;
}

} // namespace tarvo
