#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace tarvo {

class Clock;
class HomeMoves;
class SignInFlow;

// Where links and notification payloads lead: every form the system, an alert or Hermes hands
// the app, turned into the home controller's moves.
class LinkRouter {
public:
    LinkRouter(HomeMoves& home, SignInFlow& signIn, const Clock& clock);

    void onDeepLink(const QUrl& uri);
    void onNotificationPayload(const QString& payload);
    void openSharedConversation(const QString& path, const std::optional<QString>& host);

private:
    HomeMoves& home_;
    SignInFlow& signIn_;
    const Clock& clock_;
};

} // namespace tarvo
