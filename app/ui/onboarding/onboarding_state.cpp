#include "onboarding_state.h"

#include "platform/preferences/preference_store.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>

namespace tarvo {

namespace {

// QSettings reads an unreadable file as empty; that must not pass for a fresh install, or the
// next save would overwrite the user's state with defaults.
bool storeIsReadable(const platform::PreferenceStore& store) {
    const QString path = store.path();
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

std::optional<WorkspaceTarget> loadWorkspace(const platform::PreferenceStore& store) {
    using Keys = OnboardingState::Keys;
    const auto kind = store.getString(Keys::wsKind);
    const auto host = store.getString(Keys::wsHost);
    const auto id = store.getString(Keys::wsId);
    if (!kind || !host || !id)
        return std::nullopt;
    const QString defaultHome =
        *kind == QLatin1String("private") ? QStringLiteral("/me") : QStringLiteral("/~general");
    WorkspaceTarget::Prefs prefs{
        {QStringLiteral("kind"), *kind},
        {QStringLiteral("id"), *id},
        {QStringLiteral("name"), store.getString(Keys::wsName).value_or(*id)},
        {QStringLiteral("host"), *host},
        {QStringLiteral("homePath"), store.getString(Keys::wsHome).value_or(defaultHome)}};
    if (const auto slug = store.getString(Keys::wsSlug))
        prefs.insert(QStringLiteral("slug"), *slug);
    if (const auto sub = store.getString(Keys::wsSub))
        prefs.insert(QStringLiteral("subtitle"), *sub);
    return WorkspaceTarget::fromPrefs(prefs);
}

template <typename T> void apply(T& field, const std::optional<T>& change) {
    if (change)
        field = *change;
}

} // namespace

OnboardingState OnboardingState::copyWith(const Changes& c) const {
    OnboardingState s = *this;
    apply(s.completedGoogleSignIn, c.completedGoogleSignIn);
    apply(s.completedWorkspaceOpen, c.completedWorkspaceOpen);
    apply(s.askedNotificationPermission, c.askedNotificationPermission);
    apply(s.notificationPermissionGranted, c.notificationPermissionGranted);
    apply(s.emailEscalations, c.emailEscalations);
    apply(s.pushSoftMentions, c.pushSoftMentions);
    apply(s.pushEscalations, c.pushEscalations);
    apply(s.userEmail, c.userEmail);
    apply(s.userId, c.userId);
    apply(s.userName, c.userName);
    apply(s.lastWorkspacePath, c.lastWorkspacePath);
    apply(s.sessionHealthy, c.sessionHealthy);
    if (c.selectedWorkspace)
        s.selectedWorkspace = c.selectedWorkspace;
    return s;
}

std::optional<OnboardingState> OnboardingState::load(platform::PreferenceStore& store) {
    if (!storeIsReadable(store)) {
        qWarning().noquote() << "Onboarding state unreadable:" << store.path();
        return std::nullopt;
    }
    OnboardingState s;
    s.selectedWorkspace = loadWorkspace(store);
    s.completedGoogleSignIn = store.getBool(Keys::google).value_or(false);
    s.completedWorkspaceOpen = store.getBool(Keys::workspace).value_or(false);
    s.askedNotificationPermission = store.getBool(Keys::notifAsked).value_or(false);
    s.notificationPermissionGranted = store.getBool(Keys::notifGranted).value_or(false);
    s.emailEscalations = store.getBool(Keys::emailEsc).value_or(true);
    s.pushSoftMentions = store.getBool(Keys::pushSoft).value_or(false);
    s.pushEscalations = store.getBool(Keys::pushEsc).value_or(true);
    s.userEmail = store.getString(Keys::email).value_or(QString());
    s.userId = store.getString(Keys::userId).value_or(QString());
    s.userName = store.getString(Keys::userName).value_or(QString());
    s.lastWorkspacePath = store.getString(Keys::lastPath).value_or(QStringLiteral("/~general"));
    s.sessionHealthy = store.getBool(Keys::sessionOk).value_or(false);
    return s;
}

bool OnboardingState::save(platform::PreferenceStore& store) const {
    const bool fieldsSaved =
        store.setBool(Keys::google, completedGoogleSignIn) &&
        store.setBool(Keys::workspace, completedWorkspaceOpen) &&
        store.setBool(Keys::notifAsked, askedNotificationPermission) &&
        store.setBool(Keys::notifGranted, notificationPermissionGranted) &&
        store.setBool(Keys::emailEsc, emailEscalations) &&
        store.setBool(Keys::pushSoft, pushSoftMentions) &&
        store.setBool(Keys::pushEsc, pushEscalations) && store.setString(Keys::email, userEmail) &&
        store.setString(Keys::userId, userId) && store.setString(Keys::userName, userName) &&
        store.setString(Keys::lastPath, lastWorkspacePath) &&
        store.setBool(Keys::sessionOk, sessionHealthy);
    if (!fieldsSaved)
        return false;

    if (!selectedWorkspace) {
        for (const QString& key : {Keys::wsKind, Keys::wsId, Keys::wsName, Keys::wsHost,
                                   Keys::wsHome, Keys::wsSlug, Keys::wsSub}) {
            if (!store.remove(key))
                return false;
        }
        return true;
    }

    const WorkspaceTarget::Prefs prefs = selectedWorkspace->toPrefs();
    const auto writeOrRemove = [&](const QString& key, const QString& entry) {
        const auto it = prefs.constFind(entry);
        return it != prefs.constEnd() ? store.setString(key, it.value()) : store.remove(key);
    };
    return store.setString(Keys::wsKind, prefs.value(QStringLiteral("kind"))) &&
           store.setString(Keys::wsId, prefs.value(QStringLiteral("id"))) &&
           store.setString(Keys::wsName, prefs.value(QStringLiteral("name"))) &&
           store.setString(Keys::wsHost, prefs.value(QStringLiteral("host"))) &&
           store.setString(Keys::wsHome, prefs.value(QStringLiteral("homePath"))) &&
           writeOrRemove(Keys::wsSlug, QStringLiteral("slug")) &&
           writeOrRemove(Keys::wsSub, QStringLiteral("subtitle"));
}

std::optional<QString> OnboardingState::pushIdentity(const QString& reportedEmail) const {
    if (!userId.isEmpty())
        return userId;
    if (!reportedEmail.isEmpty())
        return reportedEmail;
    if (!userEmail.isEmpty())
        return userEmail;
    return std::nullopt;
}

} // namespace tarvo
