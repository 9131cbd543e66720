#pragma once

#include <QString>
#include <QUrl>
#include <optional>

class QObject;

namespace tarvo::platform {
class LinkListener;
}

namespace tarvo {

class Clock;
class HomeMoves;
class SignInFlow;

// Where links and notification payloads lead: every form the system, an alert or Hermes hands
// the app, turned into the home controller's moves.
class LinkRouter {
public:
    LinkRouter(HomeMoves& home, SignInFlow& signIn, const Clock& clock);

    // Routes the link that launched the app (once), the links that arrived before anyone
    // listened, and from now on every later one, while `context` lives. True when any link
    // was routed.
    bool listen(platform::LinkListener& links, QObject* context);
    void onDeepLink(const QUrl& uri);
    void onNotificationPayload(const QString& payload);
    void openSharedConversation(const QString& path, const std::optional<QString>& host);

private:
    HomeMoves& home_;
    SignInFlow& signIn_;
    const Clock& clock_;
};

} // namespace tarvo
