/*
 * Stands in for the home controller so that code driving HomeMoves can be tested without pages or
 * preferences. Actions are appended to `moves` as text in the order they came, while status,
 * pending hand-off and onboarding state just keep their latest value. A test sets `state`,
 * `saveFails` or `inboxChoice` first, runs the code, then compares.
 */
#pragma once

#include "home/home_moves.h"

#include <QStringList>

namespace tarvo::test {

// The home controller's side of routing and sign-in, recorded: every move as one line of text,
// the state kept in memory.
class RecordingMoves : public HomeMoves {
public:
    OnboardingState state;
    QStringList moves;
    std::optional<QString> status;
    std::optional<HermesHandoffV1> pendingHandoff;
    bool saveFails = false;

    const OnboardingState& onboarding() const override { return state; }
    bool commitOnboarding(const OnboardingState& next) override {
        // Fails before the assignment, so a refused save leaves the old state in place.
        if (saveFails)
            return false;
        state = next;
        return true;
    }
    void setStatus(std::optional<QString> text) override { status = std::move(text); }
    void setPendingHandoff(const HermesHandoffV1& handoff) override { pendingHandoff = handoff; }
    void openWorkspace(const QString& path, std::optional<QString> code,
                       std::optional<QString> host) override {
        // The host comes before the code here, unlike in the parameters, and "-" marks an absent
        // one: "workspace /~ops - c1" has a code and no host.
        moves << QStringLiteral("workspace %1 %2 %3")
                     .arg(path, host.value_or(QStringLiteral("-")),
                          code.value_or(QStringLiteral("-")));
    }
    void prepareWorkspace() override { moves << QStringLiteral("prepare"); }
    void openWorkspacePicker() override { moves << QStringLiteral("picker"); }
    void openSelectedSpace(std::optional<QString> code) override {
        moves << QStringLiteral("selected %1").arg(code.value_or(QStringLiteral("-")));
    }
    void openNativeHub(bool focusHermes) override {
        moves << (focusHermes ? QStringLiteral("hub hermes") : QStringLiteral("hub"));
    }
    void openInstaller() override { moves << QStringLiteral("installer"); }
    // What "Open" on the sheet chose, when the test has the user choose.
    std::optional<QString> inboxChoice;
    QCoro::Task<std::optional<QString>> maybeShowEscalationInbox() override {
        moves << QStringLiteral("escalations");
        // Finishes without suspending, so the caller goes straight on with the choice.
        co_return inboxChoice;
    }
    bool signInWaiting = false;
    void setSignInWaiting(bool waiting) override { signInWaiting = waiting; }
};

} // namespace tarvo::test
