/*
 * Turns links and notification payloads into moves of the home controller. A link is parsed into
 * an action, any hand-off it carries is stored, and its kind then decides between sign-in, the
 * hub, a workspace path or a shared conversation. A notification payload that is a URL joins the
 * same path, apart from the update address, and other text is read as a conversation name or path.
 * The router keeps only references, so the controller, the sign-in flow and the clock must outlive
 * it.
 */
#include "link_router.h"

#include "config/tarvo_config.h"
#include "home/home_moves.h"
#include "home/sign_in_flow.h"
#include "native/deep_link_service.h"
#include "native/hermes/hermes_return_reporter.h"
#include "native/signin/session_bridge.h"
#include "platform/links/link_listener.h"
#include "workspace/target_for_host.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace tarvo {

namespace {

// Where a shared link leads when it names no conversation.
const QString kGeneral = QStringLiteral("/~general");

} // namespace

LinkRouter::LinkRouter(HomeMoves& home, SignInFlow& signIn, const Clock& clock)
    : home_(home)
    , signIn_(signIn)
    , clock_(clock) {}

bool LinkRouter::listen(platform::LinkListener& links, QObject* context) {
    // Makes a second call harmless: without it each later link would be handled twice. It drops
    // every connection from `links` to `context`, not just the one made here.
    QObject::disconnect(&links, nullptr, context, nullptr);
    // Connected before the waiting links are collected, so none falls between. The connection ends
    // with `context`, so the router must live at least as long.
    QObject::connect(&links, &platform::LinkListener::linkReceived, context,
                     [this](const QUrl& uri) { onDeepLink(uri); });
    QList<QUrl> waiting;
    if (const auto initial = links.initialLink()) {
        // Cleared once read, or listening again would route the launch link a second time.
        links.setInitialLink(QUrl());
        waiting << *initial;
    }
    waiting << links.takePending();
    bool routed = false;
    for (const QUrl& link : waiting) {
        if (!link.isValid() || link.isEmpty())
            continue;
        // Counts links handed on, including one that is then refused.
        routed = true;
        onDeepLink(link);
    }
    return routed;
}

void LinkRouter::onDeepLink(const QUrl& uri) {
    const TarvoDeepLinkAction action = DeepLinkService::parse(uri, clock_);
    // Stored before any branch runs, so the hand-off is in place whichever move follows.
    if (action.handoff)
        home_.setPendingHandoff(*action.handoff);
    if (action.kind == TarvoDeepLinkAction::authComplete) {
        signIn_.onCompletionLink(action);
    } else if (action.kind == TarvoDeepLinkAction::hermesStatus) {
        home_.openNativeHub(true);
    } else if (action.kind == TarvoDeepLinkAction::hermesReturn) {
        const QString status = action.status.value_or(QStringLiteral("done"));
        const QString summary = action.summary.value_or(QString());
        // Without a status, "done" is used. A summary of "3 files" then reads "Hermes returned
        // (done): 3 files"; with no summary it is "Hermes returned: done".
        home_.setStatus(
            summary.isEmpty()
                ? QString(QCoreApplication::translate("tarvo::LinkRouter", "Hermes returned: ") +
                          status)
                : QString(QCoreApplication::translate("tarvo::LinkRouter", "Hermes returned (") +
                          status + QStringLiteral("): ") + summary));
        const QString channel = action.channel.value_or(QString());
        // A named channel wins over the path: "Product" opens "/~product".
        home_.openWorkspace(channel.isEmpty() ? action.path
                                              : QString(QStringLiteral("/~") + channel.toLower()),
                            std::nullopt, std::nullopt);
        if (!channel.isEmpty())
            HermesReturnReporter::postChannelNote(channel, status, summary);
    } else if (action.kind == TarvoDeepLinkAction::hermesOpen) {
        home_.openWorkspace(action.path, std::nullopt, std::nullopt);
    } else {
        // A hand-off page opened by a link would sign the view into whoever made its code.
        if (SessionBridge::isAuthApiPath(action.path)) {
            qWarning("Link refused: it names a sign-in endpoint");
            return;
        }
        openSharedConversation(action.path, action.workspaceHost);
    }
}

void LinkRouter::onNotificationPayload(const QString& payload) {
    // "#general" and "/~general" also parse as valid relative URLs, so the test for a scheme is
    // what separates links from plain names and paths.
    const QUrl uri(payload.trimmed(), QUrl::StrictMode);
    if (uri.isValid() && !uri.scheme().isEmpty()) {
        if (uri.scheme() == QLatin1String("tarvo") && uri.host() == QLatin1String("update")) {
            home_.openInstaller();
            return;
        }
        onDeepLink(uri);
        return;
    }
    QString text = payload.trimmed();
    if (text.startsWith(u'/')) {
        home_.openWorkspace(text, std::nullopt, std::nullopt);
        return;
    }
    if (text.isEmpty())
        return;
    static const QRegularExpression marks(QStringLiteral("^[#~^]+"));
    // Strips a whole run of leading marks: "#~ops" becomes "ops" and opens "/~ops". Letter case is
    // kept.
    text.remove(marks);
    home_.openWorkspace(QStringLiteral("/~") + text, std::nullopt, std::nullopt);
}

void LinkRouter::openSharedConversation(const QString& rawPath,
                                        const std::optional<QString>& rawHost) {
    const QString path = rawPath.trimmed().isEmpty() ? kGeneral : rawPath.trimmed();
    const QString trimmedHost = rawHost.value_or(QString()).trimmed();
    // With no host the selected workspace stays as it was, and nothing is saved.
    if (trimmedHost.isEmpty()) {
        home_.openWorkspace(path, std::nullopt, std::nullopt);
        return;
    }
    const QString host = TarvoConfig::remapHost(trimmedHost.toLower());
    const WorkspaceTarget target = targetForHost(host, path, false);
    // The host's workspace becomes the selected one before it opens. If saving fails nothing
    // opens, so the screen does not show a workspace the stored state does not know of.
    if (!home_.commitOnboarding(
            home_.onboarding().copyWith({.lastWorkspacePath = path, .selectedWorkspace = target})))
        return;
    home_.openWorkspace(path, std::nullopt, host);
}

} // namespace tarvo
