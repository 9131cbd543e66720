/*
 * Fetches the tenant list and turns it into the workspaces an email address may enter.
 * listForEmail puts the private space ahead of what listOrgs returns; listOrgs makes the request
 * and hands the body to orgsFromBody, which drops unusable tenants, has pickHost choose one host
 * for each of the rest and applies the access policy. A failed request, a body of the wrong shape
 * or an empty result ends in fallbackList, so the organisation list is not empty.
 */
#include "workspace_catalog.h"

#include "base/json_member.h"
#include "config/tarvo_config.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace tarvo {

namespace {

// Used in the coroutine below: GCC 12 miscompiles string literals in coroutine frames.
const QString kCatalogError = QStringLiteral("WorkspaceCatalog error: ");
const QString kCatalogStatus = QStringLiteral("WorkspaceCatalog tenants %1");
const QString kNotAList = QStringLiteral("the tenant list is not a JSON list");

// Null, missing, array and object values all become empty text, so callers need only one check for
// an unusable member.
QString scalarText(const QJsonValue& v) {
    return jsonText(v, JsonText::numbers | JsonText::booleans).value_or(QString());
}

bool nonEmptyList(const QJsonValue& v) {
    return v.isArray() && !v.toArray().isEmpty();
}

// `wanted` must already be lower-case and trimmed, because only the list's entries are folded
// here.
bool listHas(const QJsonValue& list, const QString& wanted) {
    if (!list.isArray())
        return false;
    for (const QJsonValue& v : list.toArray()) {
        if (scalarText(v).trimmed().toLower() == wanted)
            return true;
    }
    return false;
}

bool isLocal(const QString& h) {
    return h.contains(TarvoConfig::localDevDomain());
}

// The dot requirement rules out bare machine names such as "build1".
bool isProduction(const QString& h) {
    return !isLocal(h) && h != QLatin1String("localhost") && !h.startsWith(QLatin1String("127.")) &&
           h.contains(u'.');
}

// Built outside the coroutines: GCC 12 rejects string literals inside a co_await expression.
QUrl tenantsUrl() {
    return QUrl(TarvoConfig::apiBaseUrl() + QStringLiteral("/api/v1/tenants"));
}

HttpHeaders acceptJson() {
    return {{QByteArray("Accept"), QByteArray("application/json")}};
}

} // namespace

// One entry made from the configured workspace URL, with the host doubling as subtitle.
QList<WorkspaceTarget> WorkspaceCatalog::fallbackList() {
    const QString host = QUrl(TarvoConfig::workspaceUrl()).host().toLower();
    const QString label = TarvoConfig::defaultOrgLabel();
    return {WorkspaceTarget::org(host, label, label, QStringLiteral("/~general"), host)};
}

std::optional<QString> WorkspaceCatalog::pickProductionHost(const QStringList& hosts) {
    if (hosts.isEmpty())
        return std::nullopt;
    QStringList production;
    for (const QString& h : hosts) {
        if (isProduction(h))
            production << h;
    }
    if (production.isEmpty())
        return hosts.first();
    // The "tarvo." host wins wherever it stands: "acme.com", "tarvo.acme.com" gives the second.
    for (const QString& h : production) {
        if (h.startsWith(QLatin1String("tarvo.")))
            return h;
    }
    return production.first();
}

std::optional<QString> WorkspaceCatalog::pickHost(const QStringList& hosts) {
    if (hosts.isEmpty())
        return std::nullopt;
    if (!TarvoConfig::isDeveloperMode())
        return pickProductionHost(hosts);
    QStringList local;
    for (const QString& h : hosts) {
        if (isLocal(h))
            local << h;
    }
    if (!local.isEmpty()) {
        for (const QString& h : local) {
            if (h.startsWith(QLatin1String("tarvo.")))
                return h;
        }
        return local.first();
    }
    // Developer mode with no local host listed: the production choice is mapped to its local
    // counterpart.
    const auto production = pickProductionHost(hosts);
    if (!production)
        return std::nullopt;
    return TarvoConfig::toLocalHost(*production);
}

// Either list closes the policy. "default_for_domains" alone leaves it open to everyone.
bool WorkspaceCatalog::hasClosedPolicy(const QJsonValue& policy) {
    return policy.isObject() && (nonEmptyList(policy[QLatin1String("allowed_emails")]) ||
                                 nonEmptyList(policy[QLatin1String("allowed_domains")]));
}

bool WorkspaceCatalog::emailAllowed(const QJsonValue& policy, const QString& email) {
    if (!policy.isObject() || !hasClosedPolicy(policy))
        return true;
    if (listHas(policy[QLatin1String("allowed_emails")], email))
        return true;
    const qsizetype at = email.lastIndexOf(u'@');
    const QString domain = at >= 0 ? email.mid(at + 1) : QString();
    // An address without "@", or with nothing after it, has no domain to match and is refused by a
    // closed policy.
    if (domain.isEmpty())
        return false;
    return listHas(policy[QLatin1String("allowed_domains")], domain) ||
           listHas(policy[QLatin1String("default_for_domains")], domain);
}

QList<WorkspaceTarget> WorkspaceCatalog::orgsFromBody(const QByteArray& body,
                                                      const QString& rawEmail, bool* ok) {
    *ok = false;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return {};
    // Two shapes are accepted: a bare array, or an object holding the array under "tenants". An
    // empty array is still a good answer, with `ok` true and no targets.
    QJsonValue list = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    if (list.isObject())
        list = list.toObject().value(QLatin1String("tenants"));
    if (!list.isArray())
        return {};
    *ok = true;
    const QString email = rawEmail.trimmed().toLower();

    QList<WorkspaceTarget> targets;
    for (const QJsonValue& element : list.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject tenant = element.toObject();
        const QString slug = scalarText(tenant.value(QLatin1String("slug"))).trimmed().toLower();
        // A "name" that is present but null or a structure gives empty text; the slug then takes
        // its place when the target is built.
        const QString name = (tenant.contains(QLatin1String("name"))
                                  ? scalarText(tenant.value(QLatin1String("name")))
                                  : slug)
                                 .trimmed();
        // WorkspaceTarget::fromPrefs reads the id "private" as the private space, so an
        // organisation with that slug would change kind once stored and restored.
        if (slug.isEmpty() || slug == QLatin1String("private"))
            continue;
        const QJsonValue active = tenant.value(QLatin1String("is_active"));
        // Only an explicit false excludes the tenant; a missing or non-boolean "is_active" does
        // not.
        if (active.isBool() && !active.toBool())
            continue;
        // A missing "status" passes, but one that is present must read "active" in any letter
        // case, so null excludes the tenant.
        if (tenant.contains(QLatin1String("status")) &&
            scalarText(tenant.value(QLatin1String("status"))).toLower() != QLatin1String("active"))
            continue;

        QStringList candidates;
        const QJsonValue hosts = tenant.value(QLatin1String("hosts"));
        if (hosts.isArray()) {
            for (const QJsonValue& h : hosts.toArray()) {
                const QString host = TarvoConfig::normalizeHost(scalarText(h)).trimmed();
                if (!host.isEmpty())
                    candidates << host;
            }
        }
        // The domain joins last, so where pickHost goes by order an entry of "hosts" comes before
        // it.
        const QString domain = scalarText(tenant.value(QLatin1String("domain"))).toLower();
        if (!domain.isEmpty())
            candidates << domain;
        const auto picked = pickHost(candidates);
        if (!picked)
            continue;
        const QJsonValue policy = tenant.value(QLatin1String("auth_policy"));
        // Without an email the policy is not applied, and closed tenants are listed too.
        if (!email.isEmpty() && hasClosedPolicy(policy) && !emailAllowed(policy, email))
            continue;
        const QString host = TarvoConfig::normalizeHost(*picked);
        targets << WorkspaceTarget::org(host, name.isEmpty() ? slug : name, slug,
                                        QStringLiteral("/~general"), *picked);
    }
    // A stable sort keeps the server's order among names that differ only in case.
    std::stable_sort(targets.begin(), targets.end(),
                     [](const WorkspaceTarget& a, const WorkspaceTarget& b) {
                         return a.name.toLower() < b.name.toLower();
                     });
    return targets;
}

// `email` is taken by value so that it lives in the coroutine frame and is still there after the
// await. The catalog must outlive the task, since its own client runs the request.
QCoro::Task<QList<WorkspaceTarget>> WorkspaceCatalog::listOrgs(std::optional<QString> email) {
    const QUrl url = tenantsUrl();
    const HttpHeaders headers = acceptJson();
    // Room for a few thousand tenants.
    http_.setBodyLimit(2 * 1024 * 1024);
    const HttpResponse response = co_await http_.get(url, headers, timeoutMs);
    // Status 0 stands for a request that got no HTTP status; the reason is in `error`.
    if (response.status == 0) {
        qWarning().noquote() << kCatalogError + response.error;
        co_return fallbackList();
    }
    if (response.status < 200 || response.status > 299) {
        qWarning().noquote() << kCatalogStatus.arg(response.status);
        co_return fallbackList();
    }
    bool ok = false;
    const auto targets = orgsFromBody(response.body, email.value_or(QString()), &ok);
    if (!ok) {
        qWarning().noquote() << kCatalogError + kNotAList;
        co_return fallbackList();
    }
    co_return targets.isEmpty() ? fallbackList() : targets;
}

QCoro::Task<QList<WorkspaceTarget>> WorkspaceCatalog::listForEmail(std::optional<QString> email) {
    QList<WorkspaceTarget> all{WorkspaceTarget::privateSpace()};
    all << co_await listOrgs(email);
    co_return all;
}

} // namespace tarvo
