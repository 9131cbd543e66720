#pragma once

#include "native/hermes/hermes_launch_check.h"
#include "ui/escalation/escalation_item.h"
#include "ui/workspace/workspace_page_config.h"
#include "ui/workspace_picker_config.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

// The pages and dialogs the home controller opens. The app shows them on its navigator; tests
// record them.
class HomePresenter {
public:
    virtual ~HomePresenter() = default;
    virtual void pushWorkspace(const WorkspacePageConfig& config) = 0;
    // A workspace page is about to open: its web engine may start now.
    virtual void prepareWorkspace() {}
    // The open workspace page goes to `path` (through the hand-off page when a code is given)
    // and comes to the front.
    virtual void showWorkspacePath(const QString& path, std::optional<QString> handoffCode) = 0;
    // Closes the open workspace page (shown or parked) and whatever lies above it.
    virtual void closeWorkspace() = 0;
    // Go › Home: the home screen comes to the front; the workspace page stays alive, hidden, as
    // it was (its page, its draft).
    virtual void parkWorkspace() {}
    // Brings the parked workspace page back as it was; false when none is parked.
    virtual bool resumeWorkspace() { return false; }
    virtual void pushPicker(const PickerConfig& config) = 0;
    // The settings page, scrolled to `section` ("notifications", "appearance", ...) if given.
    virtual void pushSettings(const QString& section) = 0;
    // The window's keyboard shortcuts.
    virtual void showShortcuts() {}
    virtual void pushNativeHub(bool focusHermes) = 0;
    virtual bool canPop() const = 0;
    virtual void closeTopPage() = 0;
    virtual void popToFirst() = 0;
    // The notification prompt: true "Enable", false "Not now", none when dismissed.
    virtual QCoro::Task<std::optional<bool>> askNotificationPermission() = 0;
    virtual void copyToClipboard(const QString& text) = 0;
    // A hand-off that came by link, shown to the user; true only when they chose to run it.
    virtual QCoro::Task<bool> confirmHermesHandoff(HermesHandoffReview review) {
        Q_UNUSED(review);
        co_return false;
    }
    // The escalations sheet over the home screen; completes when it is closed. "Open" tells
    // `onOpen` and closes the sheet; "Ack" waits for `onAck`'s answer (true: the server took
    // it) and shows it on the card.
    using EscalationAction = std::function<void(const EscalationItem&)>;
    using EscalationAck = std::function<QCoro::Task<bool>(const EscalationItem&)>;
    virtual QCoro::Task<> showEscalationInbox(QList<EscalationItem> items, EscalationAck onAck,
                                              EscalationAction onOpen) = 0;
};

} // namespace tarvo
