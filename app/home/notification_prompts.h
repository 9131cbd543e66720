#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <qcorotask.h>

namespace tarvo {

struct EscalationItem;
class EscalationRepository;
class HomeMoves;
class HomePresenter;
class NotificationService;

// The two moments the home screen asks for attention: the permission prompt after the first
// workspace was left, and the escalations waiting after a sign-in.
class NotificationPrompts : public QObject {
    Q_OBJECT
public:
    NotificationPrompts(HomeMoves& home, HomePresenter& presenter,
                        NotificationService& notifications, EscalationRepository& escalations,
                        QObject* parent = nullptr);

    // Once per installation, after a workspace was left; `ready`: the start-up has finished.
    QCoro::Task<> maybePrompt(bool ready);
    QCoro::Task<> maybeShowEscalationInbox();
    // The sheet of escalations waiting, fetched now; with `alert`, the summary alert too (when
    // the user wants alerts on escalations).
    QCoro::Task<> showEscalationInbox(bool alert);
    // The escalations waiting, as last fetched and acknowledged here.
    int escalationCount() const { return escalationCount_; }
    std::function<void(int count)> onEscalationCount;
    // The title of the summary alert for `count` escalations.
    static QString escalationTitle(int count);
    // Where "Open" on an escalation goes.
    static QString escalationPath(const EscalationItem& item);
    // The settings page's "Enable notifications": asks, and on a yes starts push.
    QCoro::Task<bool> requestPermission();

private:
    QCoro::Task<> acknowledge(EscalationItem item);
    void setEscalationCount(int count);

    HomeMoves& home_;
    HomePresenter& presenter_;
    NotificationService& notifications_;
    EscalationRepository& escalations_;
    int escalationCount_ = 0;
};

} // namespace tarvo
