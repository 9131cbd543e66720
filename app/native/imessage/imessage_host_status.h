#pragma once

#include "engine/value.h"

#include <QCoreApplication>
#include <QString>
#include <optional>

namespace tarvo {

enum class IMessageAccountMode { Dedicated, Personal };

QString toWire(IMessageAccountMode mode);

// The host's iMessage status as the native hub shows it, read leniently from the status map.
struct IMessageHostStatus {
    Q_DECLARE_TR_FUNCTIONS(IMessageHostStatus)

public:
    QString platform = QStringLiteral("macos");
    IMessageAccountMode accountMode = IMessageAccountMode::Dedicated;
    bool enabled = false;
    bool apiRunning = false;
    std::optional<QString> apiUrl;
    // "keyring", "memory" (this run only: no keyring answered) or "config" (the user's choice).
    QString passwordStorage = QStringLiteral("keyring");
    bool databaseExists = false;
    bool fullDiskAccess = false;
    bool automationGranted = false;
    // Whether the host can run the send script at all; a host that does not say can.
    bool sendAvailable = true;
    QString automationStatus = QStringLiteral("unknown");
    qint64 messageCount = 0;
    QString chatDbPath;
    bool ready = false;
    std::optional<QString> error;

    static IMessageHostStatus fromMap(const engine::Value& map);
    // What the bridge answers when the host gave no status: "unsupported", with `error`.
    static IMessageHostStatus unsupported(const QString& error = notInThisBuild());
    static QString notInThisBuild();

    QString summary() const;
};

// One conversation of the chat list.
struct IMessageChatPreview {
    QString chatGuid;
    QString chatIdentifier;
    QString displayName;
    QString handle;
    QString lastBody;

    static IMessageChatPreview fromMap(const engine::Value& map);
    QString title() const;
};

struct IMessageSendResult {
    bool ok = false;
    QString address;
    std::optional<QString> error;
    std::optional<QString> method;
};

// The text form of a value that crossed a channel; nullopt when it is missing.
std::optional<QString> textForm(const engine::Value& value);
// Integers as they are, other numbers truncated, texts parsed as decimal; 0 otherwise.
qint64 lenientInteger(const engine::Value& value);

} // namespace tarvo
