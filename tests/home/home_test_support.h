#pragma once

#include "home/home_controller.h"
#include "home/home_presenter.h"
#include "platform/launcher/url_launcher.h"
#include "support/null_escalation_repository.h"
#include "support/null_notification_service.h"

#include <QList>
#include <QUrl>

namespace tarvo::test {

// Records what the home controller opens, instead of showing it.
class RecordingPresenter : public HomePresenter {
public:
    QList<WorkspacePageConfig> workspaces;
    QList<PickerConfig> pickers;
    QStringList stack{QStringLiteral("home")};
    int prompts = 0;
    std::optional<bool> promptAnswer; // none: the dialog is dismissed
    QString clipboard;

    void pushWorkspace(const WorkspacePageConfig& config) override {
        workspaces << config;
        stack << QStringLiteral("workspace");
    }
    // Where the open workspace page was sent, with the code it was given.
    QList<QPair<QString, std::optional<QString>>> shownPaths;
    void showWorkspacePath(const QString& path, std::optional<QString> code) override {
        if (std::exchange(parked, false))
            stack << QStringLiteral("workspace");
        while (!stack.isEmpty() && stack.last() != QLatin1String("workspace") && canPop())
            closeTopPage();
        shownPaths << qMakePair(path, code);
    }
    void closeWorkspace() override {
        if (std::exchange(parked, false) && workspaces.last().onClosed)
            workspaces.last().onClosed();
        const qsizetype index = stack.lastIndexOf(QStringLiteral("workspace"));
        while (index > 0 && stack.size() > index)
            closeTopPage();
    }
    // Go › Home left the workspace page alive under the home screen.
    bool parked = false;
    int resumed = 0;
    void parkWorkspace() override {
        const qsizetype index = stack.lastIndexOf(QStringLiteral("workspace"));
        if (index < 1)
            return;
        while (stack.size() > index + 1)
            closeTopPage();
        stack.removeLast();
        parked = true;
    }
    bool resumeWorkspace() override {
        if (!std::exchange(parked, false))
            return false;
        stack << QStringLiteral("workspace");
        ++resumed;
        return true;
    }
    void pushPicker(const PickerConfig& config) override {
        pickers << config;
        stack << QStringLiteral("picker");
    }
    void pushSettings(const QString&) override { stack << QStringLiteral("settings"); }
    void pushNativeHub(bool) override { stack << QStringLiteral("hub"); }
    bool canPop() const override { return stack.size() > 1; }
    void closeTopPage() override {
        if (!canPop())
            return;
        const QString top = stack.takeLast();
        if (top == QLatin1String("workspace") && workspaces.last().onClosed)
            workspaces.last().onClosed();
    }
    void popToFirst() override {
        while (canPop())
            closeTopPage();
        if (std::exchange(parked, false) && workspaces.last().onClosed)
            workspaces.last().onClosed();
    }
    QCoro::Task<std::optional<bool>> askNotificationPermission() override {
        ++prompts;
        co_return promptAnswer;
    }
    void copyToClipboard(const QString& text) override { clipboard = text; }
    // The escalation sheets shown, with their actions; a test closes one by doing nothing.
    struct Inbox {
        QList<EscalationItem> items;
        EscalationAck onAck;
        EscalationAction onOpen;
    };
    QList<Inbox> inboxes;
    // The user presses "Open" on this card while the sheet is up (which closes it).
    std::optional<int> openOnShow;
    QCoro::Task<> showEscalationInbox(QList<EscalationItem> items, EscalationAck onAck,
                                      EscalationAction onOpen) override {
        inboxes << Inbox{items, std::move(onAck), std::move(onOpen)};
        if (openOnShow && *openOnShow < items.size() && inboxes.last().onOpen)
            inboxes.last().onOpen(items[*openOnShow]);
        co_return;
    }
};

// What a home controller needs, with a notification service and escalations that do nothing;
// the test adds launcher, links and the rest.
inline HomeServices homeServices(platform::PreferenceStore& prefs, NativeLoginGate& gate,
                                 const Clock& clock) {
    HomeServices services;
    services.preferences = &prefs;
    services.gate = &gate;
    services.clock = &clock;
    services.notifications = std::make_unique<NullNotificationService>();
    services.escalations = std::make_unique<NullEscalationRepository>();
    services.hermes = std::make_unique<HermesBridge>();
    return services;
}

// A launcher that records instead of starting the browser.
class RecordingLauncher : public platform::UrlLauncher {
public:
    QList<QUrl> launched;
    bool answer = true;
    bool launch(const QUrl& url) override {
        if (!isAllowedScheme(url))
            return false;
        launched << url;
        return answer;
    }
};

} // namespace tarvo::test
