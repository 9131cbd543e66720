#pragma once

#include <QMap>
#include <QString>
#include <optional>

namespace tarvo {

enum class WorkspaceKind { Private, Org };

// The stored name of a kind: "private" or "org".
QString workspaceKindName(WorkspaceKind kind);

// One enterable space: the user's private space on the apex host or an organisation workspace.
// A plain value; code that asks whether two targets are the same space compares `id` or `host`.
struct WorkspaceTarget {
    using Prefs = QMap<QString, QString>;

    WorkspaceKind kind = WorkspaceKind::Private;
    QString id;
    QString name;
    QString host;
    QString homePath;
    std::optional<QString> slug;
    std::optional<QString> subtitle;

    // The private space; without a host it lives on the platform host of the current mode.
    static WorkspaceTarget privateSpace(const std::optional<QString>& platformHost = std::nullopt);
    static WorkspaceTarget org(const QString& host, const QString& name, const QString& slug,
                               const QString& homePath = QStringLiteral("/~general"),
                               const std::optional<QString>& subtitle = std::nullopt);

    // Rebuilds a target from its stored form; none when "host" or "id" is empty. Values are taken
    // as stored: the caller remaps the host for the current mode.
    static std::optional<WorkspaceTarget> fromPrefs(const Prefs& prefs);
    Prefs toPrefs() const;

    WorkspaceTarget withHost(const QString& newHost) const;
    WorkspaceTarget remappedForEnvironment() const;
    QString origin() const { return QStringLiteral("https://") + host; }
};

} // namespace tarvo
