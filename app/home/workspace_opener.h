#pragma once

#include "ui/workspace/workspace_page_config.h"
#include "workspace/workspace_target.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

class HomeMoves;
class HomePresenter;
class NotificationService;

// Opens the workspace: the picker, the chosen space, a path in the open space, and the page's
// wiring back to home. One shell at a time; it knows which space that shell shows.
class WorkspaceOpener : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // The user left the workspace for home (closed it, or Go › Home).
        std::function<void()> left;
        std::function<void()> openSettings;
        std::function<void()> showShortcuts;
    };

    WorkspaceOpener(HomeMoves& home, HomePresenter& presenter, NotificationService& notifications,
                    Hooks hooks, QObject* parent = nullptr);

    bool isOpen() const { return open_; }
    // `path` in the space of `host` (the selected space's when none); "" and "/" pick the space's
    // home or the last path.
    void open(const QString& path = QStringLiteral("/~general"),
              std::optional<QString> handoffCode = std::nullopt,
              std::optional<QString> host = std::nullopt);
    void openPicker();
    // Saves `target` as the selected space, then opens it.
    QCoro::Task<> selectAndOpen(WorkspaceTarget target);
    // The selected space, where the user left it (the picker when none is selected).
    void openSelected(std::optional<QString> handoffCode = std::nullopt,
                      std::optional<QString> pathOverride = std::nullopt);
    // Closes every page over home; the shell with them.
    void closeAll();
    static bool pathMatchesSpace(const QString& path, const WorkspaceTarget& target);

Q_SIGNALS:
    void changed();

private:
    WorkspacePageConfig pageConfig(const QString& path, std::optional<QString> handoffCode,
                                   std::optional<QString> host);
    void onSessionResolved(bool healthy, const QString& email, const QString& spaceName);
    void onClosed();

    HomeMoves& home_;
    HomePresenter& presenter_;
    NotificationService& notifications_;
    Hooks hooks_;
    bool open_ = false;
    bool replacing_ = false;
    std::optional<QString> openHost_;
};

} // namespace tarvo
