#pragma once

#include "native/hermes/hermes_handoff.h"
#include "ui/onboarding/onboarding_state.h"

#include <QString>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

// What link routing and sign-in may ask of the home controller, which keeps the state and
// chooses the screens.
class HomeMoves {
public:
    virtual ~HomeMoves() = default;

    virtual const OnboardingState& onboarding() const = 0;
    // Saves the state, then puts it in place; false (and nothing changed) when the save failed.
    virtual bool commitOnboarding(const OnboardingState& state) = 0;
    virtual void setStatus(std::optional<QString> status) = 0;
    virtual void setPendingHandoff(const HermesHandoffV1& handoff) = 0;

    virtual void openWorkspace(const QString& path, std::optional<QString> handoffCode,
                               std::optional<QString> workspaceHost) = 0;
    // A workspace is about to open, once the work under way ends; its page may be prepared.
    virtual void prepareWorkspace() {}
    virtual void openWorkspacePicker() = 0;
    virtual void openSelectedSpace(std::optional<QString> handoffCode) = 0;
    virtual void openNativeHub(bool focusHermes) = 0;
    virtual void openInstaller() = 0;
    // After a sign-in: the escalations waiting, with the summary alert. Completes when the
    // sheet closes, with the path the user chose to open there (not opened yet), if any.
    virtual QCoro::Task<std::optional<QString>> maybeShowEscalationInbox() = 0;
    // A browser sign-in started (true) or ended (false): the home screen says so meanwhile.
    virtual void setSignInWaiting(bool waiting) { Q_UNUSED(waiting); }
};

} // namespace tarvo
