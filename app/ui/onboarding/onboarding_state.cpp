/*
 * Moves the onboarding state between its value type and the preference store, and makes changed
 * copies of it. load() and save() must agree on keys and on what a missing key means: a default
 * for a plain field, no workspace when its kind, host or id is absent. The workspace passes
 * through a string map on both ways, so its entry names here have to match on both sides.
 */
#include "onboarding_state.h"

#include "platform/preferences/preference_store.h"

#include <QtDebug>

namespace tarvo {

namespace {

// Kind, host and id are required; without any one of them there is no workspace. The other entries
// have fallbacks or are left out. With kind "private", id "a1" and nothing else but a host, the
// name becomes "a1" and the home path "/me"; another kind would give "/~general".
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
    // Slug and subtitle have no fallback: a missing key stays missing in the map, which is the
    // state save() records by removing the key.
    if (const auto slug = store.getString(Keys::wsSlug))
        prefs.insert(QStringLiteral("slug"), *slug);
    if (const auto sub = store.getString(Keys::wsSub))
        prefs.insert(QStringLiteral("subtitle"), *sub);
    return WorkspaceTarget::fromPrefs(prefs);
}

// Unset means "leave as it is", while a set but empty value does overwrite: a change with
// userEmail = QString() clears the e-mail.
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
    // Not done with apply(): the field is itself an optional, so the two arguments would give
    // different types for T and the call would not compile.
    if (c.selectedWorkspace)
        s.selectedWorkspace = c.selectedWorkspace;
    return s;
}

std::optional<OnboardingState> OnboardingState::load(platform::PreferenceStore& store) {
    // An unreadable file must not pass for a fresh install.
    if (!store.readable()) {
        qWarning().noquote() << "Onboarding state unreadable:" << store.path();
        return std::nullopt;
    }
    // The fallbacks below repeat the member initialisers in the header, so an empty store loads as
    // the same state as a default-constructed one. Change a default in both places.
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
    // Every field is set even after a failed write: the store keeps them for the run and writes
    // them together once it can, never half a state.
    bool saved = true;
    // The write is the argument, so it has run before this is entered and an earlier failure
    // cannot skip it. The result only goes from true to false: writes that return true, false,
    // true leave false.
    const auto keep = [&saved](bool ok) { saved = ok && saved; };
    keep(store.setBool(Keys::google, completedGoogleSignIn));
    keep(store.setBool(Keys::workspace, completedWorkspaceOpen));
    keep(store.setBool(Keys::notifAsked, askedNotificationPermission));
    keep(store.setBool(Keys::notifGranted, notificationPermissionGranted));
    keep(store.setBool(Keys::emailEsc, emailEscalations));
    keep(store.setBool(Keys::pushSoft, pushSoftMentions));
    keep(store.setBool(Keys::pushEsc, pushEscalations));
    keep(store.setString(Keys::email, userEmail));
    keep(store.setString(Keys::userId, userId));
    keep(store.setString(Keys::userName, userName));
    keep(store.setString(Keys::lastPath, lastWorkspacePath));
    keep(store.setBool(Keys::sessionOk, sessionHealthy));

    // Leftover keys would bring the old workspace back, since loadWorkspace() needs only kind,
    // host and id to build one. So all seven are removed.
    if (!selectedWorkspace) {
        for (const QString& key : {Keys::wsKind, Keys::wsId, Keys::wsName, Keys::wsHost,
                                   Keys::wsHome, Keys::wsSlug, Keys::wsSub})
            keep(store.remove(key));
        return saved;
    }

    const WorkspaceTarget::Prefs prefs = selectedWorkspace->toPrefs();
    // An entry absent from the map removes its key. Otherwise the slug or subtitle of a workspace
    // chosen earlier would be loaded as part of the new one.
    const auto writeOrRemove = [&](const QString& key, const QString& entry) {
        const auto it = prefs.constFind(entry);
        keep(it != prefs.constEnd() ? store.setString(key, it.value()) : store.remove(key));
    };
    keep(store.setString(Keys::wsKind, prefs.value(QStringLiteral("kind"))));
    keep(store.setString(Keys::wsId, prefs.value(QStringLiteral("id"))));
    keep(store.setString(Keys::wsName, prefs.value(QStringLiteral("name"))));
    keep(store.setString(Keys::wsHost, prefs.value(QStringLiteral("host"))));
    keep(store.setString(Keys::wsHome, prefs.value(QStringLiteral("homePath"))));
    writeOrRemove(Keys::wsSlug, QStringLiteral("slug"));
    writeOrRemove(Keys::wsSub, QStringLiteral("subtitle"));
    return saved;
}

// An empty string counts as unknown, which is also what load() puts in for a missing id or e-mail.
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
