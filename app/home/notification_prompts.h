#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

struct EscalationItem;
class EscalationWatch;
class HomeMoves;
class HomePresenter;
class NotificationService;

// The two moments the home screen asks for attention: the permission prompt after the first
// workspace was left, and the escalations waiting after a sign-in.
class NotificationPrompts : public QObject {
    Q_OBJECT
public:
    NotificationPrompts(HomeMoves& home, HomePresenter& presenter,
                        NotificationService& notifications, EscalationWatch& watch,
                        QObject* parent = nullptr);

    // Once per installation, after a workspace was left; `ready`: the start-up has finished.
    QCoro::Task<> maybePrompt(bool ready);
    // The sheet of escalations waiting, asked for now; with `alert`, escalations not announced
    // before raise the summary alert. Completes when the sheet closes, with the path the user
    // chose with "Open" (none when they chose none). With `openChosen` that path is opened
    // here; otherwise the caller opens it.
    QCoro::Task<std::optional<QString>> showEscalationInbox(bool alert, bool openChosen);
    // Where "Open" on an escalation goes.
    static QString escalationPath(const EscalationItem& item);
    // The settings page's "Enable notifications": asks, and on a yes starts push.
    QCoro::Task<bool> requestPermission();

private:
    HomeMoves& home_;
    HomePresenter& presenter_;
    NotificationService& notifications_;
    EscalationWatch& watch_;
};

} // namespace tarvo
