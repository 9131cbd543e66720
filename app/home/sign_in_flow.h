#pragma once

#include "native/signin/google_native_auth.h"
#include "native/tarvo_deep_link_action.h"
#include "workspace/workspace_target.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <functional>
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
        // The spaces the user may enter, to name the one a completion opens; none: named by
        // its host.
        std::function<QCoro::Task<QList<WorkspaceTarget>>(std::optional<QString> email)> listSpaces;
    };

    SignInFlow(HomeMoves& home, Services services, QObject* parent = nullptr);

    QCoro::Task<> continueWithGoogle();
    QCoro::Task<> onAuthComplete(QString path, QString email, std::optional<QString> code,
                                 QString userId, QString name, QString workspaceHost);
    // A completion link: taken once (not again within 30 s) and only when this app started the
    // sign-in; a refused one says so on the status line.
    void onCompletionLink(const TarvoDeepLinkAction& action);
    // While the browser sign-in runs: the login page again (the user closed the tab); when the
    // browser cannot be opened, the status line says so.
    bool reopenBrowser();
    // The user gave up on the browser sign-in: a completion that comes later is refused.
    void cancel();

private:
    // The catalogue's spaces when `host` may be one of its organisations; else none.
    QCoro::Task<QList<WorkspaceTarget>> spacesFor(QString host, QString email);

    HomeMoves& home_;
    Services services_;
    std::optional<QDateTime> lastCompletionAt_;
};

} // namespace tarvo
