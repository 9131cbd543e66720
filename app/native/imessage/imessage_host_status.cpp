/*
 * Turns the loosely typed maps of the iMessage host into status and chat records, and a status
 * into the one line the user reads. Texts and counts go through textForm and lenientInteger, which
 * convert what they can, while flags need a real boolean true. In summary() the first condition
 * that holds decides the line, so the order of its checks is a ranking.
 */
#include "imessage_host_status.h"

#include <cmath>

namespace tarvo {

using engine::Value;

// fromMap compares with "personal" when it reads the mode back, so both places must change
// together.
QString toWire(IMessageAccountMode mode) {
    return mode == IMessageAccountMode::Personal ? QStringLiteral("personal")
                                                 : QStringLiteral("dedicated");
}

std::optional<QString> textForm(const Value& value) {
    switch (value.type()) {
    case Value::Type::Null:
        return std::nullopt;
    case Value::Type::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Value::Type::Int:
    case Value::Type::Double:
    case Value::Type::String:
        return value.asString();
    case Value::Type::List:
    case Value::Type::Map:
        return value.debugString();
    }
    return std::nullopt;
}

qint64 lenientInteger(const Value& value) {
    if (value.isInt())
        return value.toInt();
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Truncates towards zero, 3.9 to 3 and -3.9 to -3. Casting NaN or infinity to an integer
        // is undefined, hence the 0.
        return std::isfinite(d) ? static_cast<qint64>(std::trunc(d)) : 0;
    }
    const auto text = textForm(value);
    if (!text)
        return 0;
    bool ok = false;
    // " 42 " gives 42, while "3.5" and digits beyond 64 bits fail to parse and give 0. A boolean
    // arrives here as "true" or "false" and gives 0 too.
    const qint64 parsed = text->trimmed().toLongLong(&ok, 10);
    return ok ? parsed : 0;
}

IMessageHostStatus IMessageHostStatus::fromMap(const Value& map) {
    IMessageHostStatus status;
    status.platform = textForm(map[QStringLiteral("platform")]).value_or(QStringLiteral("macos"));
    // A missing mode is nullopt, which compares unequal to any text, so it ends up as Dedicated
    // like every unknown mode.
    status.accountMode = textForm(map[QStringLiteral("accountMode")]) == QStringLiteral("personal")
                             ? IMessageAccountMode::Personal
                             : IMessageAccountMode::Dedicated;
    status.enabled = map[QStringLiteral("enabled")].isTrue();
    status.apiRunning = map[QStringLiteral("apiRunning")].isTrue();
    status.apiUrl = textForm(map[QStringLiteral("apiUrl")]);
    status.passwordStorage =
        textForm(map[QStringLiteral("apiPasswordStorage")]).value_or(status.passwordStorage);
    status.databaseExists = map[QStringLiteral("databaseExists")].isTrue();
    status.fullDiskAccess = map[QStringLiteral("fullDiskAccess")].isTrue();
    status.automationGranted = map[QStringLiteral("automationGranted")].isTrue();
    const Value sendAvailable = map[QStringLiteral("sendAvailable")];
    // Missing means true here, unlike the other flags; a value that is present must be the boolean
    // true.
    status.sendAvailable = sendAvailable.isNull() || sendAvailable.isTrue();
    status.automationStatus =
        textForm(map[QStringLiteral("automationStatus")]).value_or(QStringLiteral("unknown"));
    status.messageCount = lenientInteger(map[QStringLiteral("messageCount")]);
    status.chatDbPath = textForm(map[QStringLiteral("chatDbPath")]).value_or(QString());
    status.ready = map[QStringLiteral("ready")].isTrue();
    const auto error = textForm(map[QStringLiteral("error")]);
    // An empty text counts as no error, so a status read from a map never carries an error without
    // words.
    if (error && !error->isEmpty())
        status.error = error;
    return status;
}

QString IMessageHostStatus::notInThisBuild() {
    return tr("iMessage host is not part of this build");
}

IMessageHostStatus IMessageHostStatus::unsupported(const QString& error) {
    IMessageHostStatus status;
    status.platform = QStringLiteral("unsupported");
    status.automationStatus = QStringLiteral("unsupported");
    status.error = error;
    return status;
}

QString IMessageHostStatus::summary() const {
    // The host on this desktop says "linux"; a peer that says "macos" is a host too.
    if (platform != QLatin1String("linux") && platform != QLatin1String("macos"))
        return notInThisBuild();
    // Looks like "Ready · dedicated · 12 messages", with the API address added while the API runs.
    // Being ready outranks the remaining checks, even a reported error.
    if (ready) {
        QString text = tr("Ready \u00b7 %1 \u00b7 %2 messages")
                           .arg(toWire(accountMode), QString::number(messageCount));
        if (apiRunning)
            text += tr(" \u00b7 API %1").arg(apiUrl.value_or(QString()));
        return text;
    }
    // A host that is switched off shows the invitation, whatever error or missing permission it
    // also reports.
    if (!enabled)
        return tr("Optional \u2014 enable if you want agents to prompt you on iMessage");
    if (error && !error->isEmpty())
        return *error;
    if (!fullDiskAccess)
        return tr("Choose a Messages database TARVO can read");
    if (!automationGranted)
        return tr("Sending needs osascript and Messages; reading works without");
    // Both permissions are granted by now, so only the database is left to tell the last two texts
    // apart.
    if (databaseExists)
        return tr("iMessage host not ready");
    return tr("No Messages database at the chosen path");
}

IMessageChatPreview IMessageChatPreview::fromMap(const Value& map) {
    const auto text = [&map](const char* key) {
        return textForm(map[QLatin1String(key)]).value_or(QString());
    };
    // The fields are filled by position and are all QString, so a changed order here or in the
    // struct would still compile and mix them up.
    return {text("chatGuid"), text("chatIdentifier"), text("displayName"), text("handle"),
            text("lastBody")};
}

QString IMessageChatPreview::title() const {
    // The first text that is not empty wins: without a displayName, a handle of "+15550100000"
    // becomes the title.
    for (const QString* candidate : {&displayName, &handle, &chatIdentifier}) {
        if (!candidate->isEmpty())
            return *candidate;
    }
    return chatGuid;
}

} // namespace tarvo
