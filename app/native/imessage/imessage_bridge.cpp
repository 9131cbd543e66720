/*
 * Wraps calls on the iMessage channel in tasks that turn the three kinds of reply, success, error
 * and not implemented, into plain values. Calls that change a setting mostly go through
 * statusCall, which hands back the host's new status; databaseCall keeps a refusal apart from a
 * status, and passwordCall folds failures into nullopt. The channel is the only state, so no call
 * depends on the result of an earlier one kept here.
 */
#include "imessage_bridge.h"

#include "base/channel_names.h"
#include "base/imessage_address.h"

namespace tarvo {

using engine::MethodReply;
using engine::Value;

namespace {

// Falls back to the error code when the host sent no message.
QString errorText(const MethodReply& reply) {
    return reply.errorMessage.isEmpty() ? reply.errorCode : reply.errorMessage;
}

QString notImplementedText(const QString& method) {
    return QStringLiteral("No implementation found for method ") + method +
           QStringLiteral(" on channel ") + channels::imessage;
}

// Outside the coroutines: GCC 12 mishandles string literals in their frames.
QString notRegisteredText() {
    return IMessageHostStatus::tr(
        "Native iMessage channel not registered \u2014 this build has no iMessage host");
}

// A successful reply that holds no map counts as no status at all and gets the default text of
// unsupported().
IMessageHostStatus statusFrom(const Value& value) {
    return value.isMap() ? IMessageHostStatus::fromMap(value) : IMessageHostStatus::unsupported();
}

} // namespace

IMessageBridge::IMessageBridge(engine::BinaryMessenger* messenger)
    : channel_(messenger, channels::imessage) {}

QCoro::Task<IMessageHostStatus> IMessageBridge::status() {
    const MethodReply reply = co_await channel_.call(QStringLiteral("status"));
    // A missing handler gets a translated sentence here, where statusCall names the method and the
    // channel instead.
    if (reply.isNotImplemented())
        co_return IMessageHostStatus::unsupported(notRegisteredText());
    if (reply.isError())
        co_return IMessageHostStatus::unsupported(errorText(reply));
    co_return statusFrom(reply.value);
}

// Both parameters are taken by value because the coroutine frame has to own them: method is read
// again after the co_await, when the caller's argument may be gone.
QCoro::Task<IMessageHostStatus> IMessageBridge::statusCall(QString method, Value arguments) {
    const MethodReply reply = co_await channel_.call(method, arguments);
    if (reply.isNotImplemented())
        co_return IMessageHostStatus::unsupported(notImplementedText(method));
    if (reply.isError())
        co_return IMessageHostStatus::unsupported(errorText(reply));
    co_return statusFrom(reply.value);
}

// A plain function, not a coroutine: it passes on the task of statusCall, whose frame holds its
// own copies of the arguments.
QCoro::Task<IMessageHostStatus> IMessageBridge::requestPermissions() {
    return statusCall(QStringLiteral("requestPermissions"), {});
}

QCoro::Task<> IMessageBridge::openPrivacyPane() {
    Value::Map arguments;
    arguments.insert(QStringLiteral("pane"), QStringLiteral("fda"));
    // The reply is awaited but not read, so the task ends the same way whether or not the pane
    // opened.
    co_await channel_.call(QStringLiteral("openPrivacyPane"), arguments);
}

QCoro::Task<IMessageDatabaseChoice> IMessageBridge::setDatabasePath(QString path) {
    return databaseCall(QStringLiteral("setDatabasePath"),
                        Value::Map{{QStringLiteral("path"), Value(path)}});
}

QCoro::Task<IMessageDatabaseChoice> IMessageBridge::databaseCall(QString method, Value arguments) {
    const MethodReply reply = co_await channel_.call(method, arguments);
    IMessageDatabaseChoice choice;
    // Just one side is filled. Test status to tell the cases apart: it is set on success alone,
    // even if the value was no map, since statusFrom then supplies an unsupported status.
    if (reply.isNotImplemented())
        choice.refusal = notImplementedText(method);
    else if (reply.isError())
        choice.refusal = errorText(reply);
    else
        choice.status = statusFrom(reply.value);
    co_return choice;
}

QCoro::Task<IMessageHostStatus> IMessageBridge::setAccountMode(IMessageAccountMode mode) {
    return statusCall(QStringLiteral("setAccountMode"),
                      Value::Map{{QStringLiteral("mode"), Value(toWire(mode))}});
}

QCoro::Task<IMessageHostStatus> IMessageBridge::setApiPassword(QString password) {
    return statusCall(QStringLiteral("setApiPassword"),
                      Value::Map{{QStringLiteral("password"), Value(password)}});
}

QCoro::Task<IMessageHostStatus> IMessageBridge::keepApiPasswordInConfig() {
    return statusCall(QStringLiteral("keepApiPasswordInConfig"), {});
}

QCoro::Task<std::optional<QString>> IMessageBridge::apiPassword() {
    return passwordCall(QStringLiteral("apiPassword"));
}

QCoro::Task<std::optional<QString>> IMessageBridge::passwordCall(QString method) {
    const MethodReply reply = co_await channel_.call(method);
    // An error, a missing handler and a value that is no string all give nullopt. An empty string
    // is still passed on, so callers can meet a password that is present but empty.
    if (!reply.isSuccess() || !reply.value.isString())
        co_return std::nullopt;
    co_return reply.value.toString();
}

QCoro::Task<IMessageHostStatus> IMessageBridge::setEnabled(bool enabled) {
    return statusCall(QStringLiteral("setEnabled"),
                      Value::Map{{QStringLiteral("enabled"), Value(enabled)}});
}

QCoro::Task<QList<IMessageChatPreview>> IMessageBridge::listRecentChats() {
    Value::Map arguments;
    // The limit is only a request to the host; the loop below does not cut a longer answer.
    arguments.insert(QStringLiteral("limit"), 8);
    const MethodReply reply = co_await channel_.call(QStringLiteral("listRecentChats"), arguments);
    QList<IMessageChatPreview> previews;
    // A failed call becomes a null Value, so the one list check below covers failures as well as a
    // "chats" of the wrong type.
    const Value chats = reply.isSuccess() ? reply.value[QStringLiteral("chats")] : Value();
    if (!chats.isList())
        co_return previews;
    for (const Value& chat : chats.toList()) {
        if (!chat.isMap())
            continue;
        IMessageChatPreview preview = IMessageChatPreview::fromMap(chat);
        // Previews without a chatGuid are dropped. As title() falls back on that field, a listed
        // chat always has a title to show.
        if (!preview.chatGuid.isEmpty())
            previews.append(std::move(preview));
    }
    co_return previews;
}

QCoro::Task<IMessageSendResult> IMessageBridge::send(QString address, QString body) {
    const QString normalized = normalizeIMessageAddress(address);
    Value::Map arguments;
    arguments.insert(QStringLiteral("address"), normalized);
    arguments.insert(QStringLiteral("body"), body);
    const MethodReply reply = co_await channel_.call(QStringLiteral("send"), arguments);
    IMessageSendResult result;
    // Set before the reply is examined, so a failed send also tells which address was tried.
    result.address = normalized;
    if (reply.isError()) {
        result.error = errorText(reply);
        co_return result;
    }
    if (reply.isNotImplemented()) {
        // Failures are values here: a missing host reads as a failed send, not an exception.
        result.error = notImplementedText(QStringLiteral("send"));
        co_return result;
    }
    if (!reply.value.isMap()) {
        result.error = QStringLiteral("Unexpected send payload");
        co_return result;
    }
    const Value& map = reply.value;
    // Only the boolean true counts as sent. A map without "ok" is a failed send, and its error may
    // then be nullopt.
    result.ok = map[QStringLiteral("ok")].isTrue();
    // The host's own spelling of the address wins; the normalized one stands in when the key is
    // missing.
    result.address = textForm(map[QStringLiteral("address")]).value_or(normalized);
    result.error = textForm(map[QStringLiteral("error")]);
    result.method = textForm(map[QStringLiteral("method")]);
    co_return result;
}

} // namespace tarvo
