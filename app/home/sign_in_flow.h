#pragma once

#include "native/signin/google_native_auth.h"
#include "native/tarvo_deep_link_action.h"

#include <QDateTime>
#include <QObject>
#include <optional>
#include <qcorotask.h>

namespace tarvo::platform {
class UrlLauncher;
}

namespace tarvo {

class Clock;
class HomeMoves;
class NativeLoginGate;

// The home screen's sign-in: "Continue with Google" on either road, and the completion that
// stores the identity and opens the space it names.
class SignInFlow : public QObject {
    Q_OBJECT
public:
    struct Services {
        platform::UrlLauncher* launcher = nullptr;
        GoogleNativeAuth* googleAuth = nullptr;
        NativeLoginGate* gate = nullptr;
        const Clock* clock = nullptr;
    };

    SignInFlow(HomeMoves& home, Services services, QObject* parent = nullptr);

    QCoro::Task<> continueWithGoogle();
    QCoro::Task<> onAuthComplete(QString path, QString email, std::optional<QString> code,
                                 QString userId, QString name, QString workspaceHost);
    // A completion link: taken once (not again within 30 s) and only when this app started the
    // sign-in; a refused one says so on the status line.
    void onCompletionLink(const TarvoDeepLinkAction& action);

private:
    HomeMoves& home_;
    Services services_;
    std::optional<QDateTime> lastCompletionAt_;
};

} // namespace tarvo
