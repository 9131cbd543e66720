// Links and notification payloads routed to the home controller's moves. Whatever arrives, the
// workspace shell must start on the named TARVO host or the default one, never elsewhere.
#include "config/tarvo_config.h"
#include "fuzz_check.h"
#include "home/home_moves.h"
#include "home/link_router.h"
#include "home/sign_in_flow.h"
#include "native/deep_link_service.h"
#include "native/signin/native_login_gate.h"
#include "platform/preferences/preference_store.h"
#include "support/fake_clock.h"
#include "ui/workspace/workspace_shell_paths.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace tarvo;

namespace {

// Checks every move that opens the workspace; keeps the state in memory.
class CheckedMoves : public HomeMoves {
public:
    OnboardingState state;

    const OnboardingState& onboarding() const override { return state; }
    bool commitOnboarding(const OnboardingState& next) override {
        state = next;
        return true;
    }
    void setStatus(std::optional<QString>) override {}
    void setPendingHandoff(const HermesHandoffV1&) override {}
    void openWorkspace(const QString& path, std::optional<QString> code,
                       std::optional<QString> host) override {
        const QUrl start = shell::startUri(path, code, host);
        const QString expected = host ? host->trimmed().toLower() : defaultHost();
        fuzz::check(start.scheme() == QLatin1String("https"), "the shell starts on https");
        fuzz::check(start.host() == expected, "the shell starts on the chosen host");
        if (host)
            fuzz::check(DeepLinkService::isTarvoHttpHost(*host) ||
                            TarvoConfig::normalizeHost(*host) != *host,
                        "a link names only TARVO hosts");
    }
    void openWorkspacePicker() override {}
    void openSelectedSpace(std::optional<QString>) override {}
    void openNativeHub(bool) override {}
    void openInstaller() override {}
    QCoro::Task<std::optional<QString>> maybeShowEscalationInbox() override {
        co_return std::nullopt;
    }

private:
    static QString defaultHost() { return TarvoConfig::workspaceUri().host(); }
};

// What the router needs around it, built once: the sign-in flow's store lives in a private
// folder.
struct Fixture {
    QTemporaryDir dir;
    platform::PreferenceStore prefs{dir.filePath(QStringLiteral("tarvo.conf"))};
    test::FakeClock clock;
    NativeLoginGate gate{clock, &prefs};
    GoogleNativeAuth google;
    CheckedMoves home;
    SignInFlow signIn{home, {nullptr, &google, &gate, &clock, {}}};
    LinkRouter router{home, signIn, clock};
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::silenceQtMessages();
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture* fixture = new Fixture;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    fixture->home.state = OnboardingState();
    fixture->router.onDeepLink(QUrl(text));
    fixture->router.onNotificationPayload(text);
    return 0;
}
