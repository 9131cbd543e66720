#pragma once

#include "workspace/workspace_target.h"

#include <QString>
#include <optional>

namespace tarvo::platform {
class PreferenceStore;
}

namespace tarvo {

// Everything the app remembers about the user between launches. A value: every change is made
// with copyWith, saved, and only then put in place.
struct OnboardingState {
    // Preference keys, all under "tarvo.onboarding.".
    struct Keys {
        static inline const QString google = QStringLiteral("tarvo.onboarding.google");
        static inline const QString workspace = QStringLiteral("tarvo.onboarding.workspace");
        static inline const QString notifAsked = QStringLiteral("tarvo.onboarding.notif_asked");
        static inline const QString notifGranted = QStringLiteral("tarvo.onboarding.notif_granted");
        static inline const QString emailEsc = QStringLiteral("tarvo.onboarding.email_esc");
        static inline const QString pushSoft = QStringLiteral("tarvo.onboarding.push_soft");
        static inline const QString pushEsc = QStringLiteral("tarvo.onboarding.push_esc");
        static inline const QString email = QStringLiteral("tarvo.onboarding.email");
        static inline const QString userId = QStringLiteral("tarvo.onboarding.user_id");
        static inline const QString userName = QStringLiteral("tarvo.onboarding.user_name");
        static inline const QString lastPath = QStringLiteral("tarvo.onboarding.last_path");
        static inline const QString sessionOk = QStringLiteral("tarvo.onboarding.session_ok");
        static inline const QString wsKind = QStringLiteral("tarvo.onboarding.ws_kind");
        static inline const QString wsId = QStringLiteral("tarvo.onboarding.ws_id");
        static inline const QString wsName = QStringLiteral("tarvo.onboarding.ws_name");
        static inline const QString wsHost = QStringLiteral("tarvo.onboarding.ws_host");
        static inline const QString wsHome = QStringLiteral("tarvo.onboarding.ws_home");
        static inline const QString wsSlug = QStringLiteral("tarvo.onboarding.ws_slug");
        static inline const QString wsSub = QStringLiteral("tarvo.onboarding.ws_sub");
    };

    // Fields left unset keep their current value, so copyWith cannot clear the workspace.
    struct Changes {
        std::optional<bool> completedGoogleSignIn{};
        std::optional<bool> completedWorkspaceOpen{};
        std::optional<bool> askedNotificationPermission{};
        std::optional<bool> notificationPermissionGranted{};
        std::optional<bool> emailEscalations{};
        std::optional<bool> pushSoftMentions{};
        std::optional<bool> pushEscalations{};
        std::optional<QString> userEmail{};
        std::optional<QString> userId{};
        std::optional<QString> userName{};
        std::optional<QString> lastWorkspacePath{};
        std::optional<bool> sessionHealthy{};
        std::optional<WorkspaceTarget> selectedWorkspace{};
    };

    bool completedGoogleSignIn = false;
    bool completedWorkspaceOpen = false;
    bool askedNotificationPermission = false;
    bool notificationPermissionGranted = false;
    bool emailEscalations = true;
    bool pushSoftMentions = false;
    bool pushEscalations = true;
    QString userEmail;
    QString userId;
    QString userName;
    QString lastWorkspacePath = QStringLiteral("/~general");
    bool sessionHealthy = false;
    std::optional<WorkspaceTarget> selectedWorkspace;

    OnboardingState copyWith(const Changes& changes) const;

    // The stored state, with defaults for missing keys; none when the store's file exists but
    // cannot be read, which the caller treats as a failed setup. Hosts come back as stored.
    static std::optional<OnboardingState> load(platform::PreferenceStore& store);

    // Writes every key in a fixed order and stops at the first write that fails (false).
    bool save(platform::PreferenceStore& store) const;

    // Who push messages are for: the user id, else `reportedEmail`, else the stored e-mail;
    // none when nothing is known.
    std::optional<QString> pushIdentity(const QString& reportedEmail = {}) const;
};

} // namespace tarvo
