#pragma once

#include "native/http/http_client.h"
#include "workspace/workspace_target.h"

#include <QJsonValue>
#include <QList>
#include <QStringList>
#include <optional>

namespace tarvo {

// Which organisation workspaces exist and which the user may enter, from the platform's API.
// Never fails: anything wrong gives the fallback list. Keeps no cache.
class WorkspaceCatalog {
public:
    static constexpr int timeoutMs = 12000;

    // Private first, then the organisations.
    QCoro::Task<QList<WorkspaceTarget>> listForEmail(std::optional<QString> email);
    QCoro::Task<QList<WorkspaceTarget>> listOrgs(std::optional<QString> email);

    // The rules, apart from the request. `ok` is false when the body has the wrong shape.
    static QList<WorkspaceTarget> orgsFromBody(const QByteArray& body, const QString& email,
                                               bool* ok);
    static QList<WorkspaceTarget> fallbackList();
    static std::optional<QString> pickHost(const QStringList& hosts);
    static std::optional<QString> pickProductionHost(const QStringList& hosts);
    static bool hasClosedPolicy(const QJsonValue& policy);
    static bool emailAllowed(const QJsonValue& policy, const QString& email);

private:
    HttpClient http_;
};

} // namespace tarvo
