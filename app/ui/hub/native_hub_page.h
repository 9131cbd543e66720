#pragma once

#include "native/hermes/hermes_bridge.h"
#include "native/native_capabilities.h"
#include "ui/hub/messages_database_chooser.h"
#include "ui/sub_page.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

class QLabel;
class QScrollArea;

namespace tarvo {

namespace engine {
class BinaryMessenger;
}
class Clock;
class HermesCard;
class IMessageHubCard;
class MediaCard;
namespace platform {
class PreferenceStore;
}

// What home hands the hub: values, the Hermes bridge it keeps, and actions.
struct NativeHubConfig {
    NativeCapabilities capabilities;
    std::optional<HermesBridgeStatus> hermesStatus;
    // Bring the Hermes card into view once the page is shown.
    bool focusHermes = false;
    HermesBridge* hermes = nullptr;
    // The hub makes its own iMessage and media clients on it.
    engine::BinaryMessenger* messenger = nullptr;
    platform::PreferenceStore* store = nullptr;
    // Asks for notifications and, when granted, raises the test alert; true when granted.
    std::function<QCoro::Task<bool>()> enableNotifications;
    // "success", "dismissed" or "unavailable".
    std::function<QCoro::Task<QString>()> shareWorkspace;
    std::function<bool(const QUrl& url)> openUrl;
    std::function<void(const QString& text)> copyText;
    // Picks the Messages database for the iMessage host; empty: the desktop's file dialog.
    MessagesDatabaseChooser chooseMessagesDatabase;
    std::function<void(const HermesBridgeStatus& status)> onHermesStatus;
    std::function<void()> onDeveloperModeChanged;
    const Clock* clock = nullptr;
    // Where tarvo://channel/product leads.
    QString channelRoute;
};

// "Native integrations": one scrolling page that lays out the cards of everything the desktop
// app adds to the web workspace. Every outcome lands in the status line at the bottom.
class NativeHubPage : public SubPage {
    Q_OBJECT
public:
    NativeHubPage(NativeHubConfig config, DaypartController* daypart, std::function<void()> onBack,
                  QWidget* parent = nullptr);
    ~NativeHubPage() override;

    QString statusText() const;
    QScrollArea* scrollArea() const { return scroll_; }
    HermesCard* hermesCard() const { return hermesCard_; }

    QCoro::Task<> probeIMessage();
    QCoro::Task<> discoverMedia();
    QCoro::Task<> probeHermes();
    QCoro::Task<> launchHermes(QString surface);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> share();
    void copyDocs();
    void setStatus(const QString& text);
    void scrollToHermes();

    NativeHubConfig config_;
    bool shownOnce_ = false;
    std::optional<HermesBridgeStatus> hermesStatus_;

    QScrollArea* scroll_ = nullptr;
    QLabel* status_ = nullptr;
    IMessageHubCard* imessage_ = nullptr;
    MediaCard* media_ = nullptr;
    HermesCard* hermesCard_ = nullptr;
};

} // namespace tarvo
