/*
 * Sends a text to the host's on-device intelligence channel and folds the reply into a summary or
 * an error text. Blank text and a missing messenger are settled before any channel is made.
 */
#include "on_device_intelligence.h"

#include "base/channel_names.h"
#include "engine/method_channel.h"

#include <QCoreApplication>

namespace tarvo {

namespace {

engine::Value summarizeArguments(const QString& text) {
    return engine::Value{{QStringLiteral("text"), engine::Value(text)}};
}

QString summarizeMethod() {
    return QStringLiteral("summarize");
}

QString failureText(const engine::MethodReply& reply) {
    if (reply.isNotImplemented())
        return QCoreApplication::translate("tarvo::OnDeviceIntelligence",
                                           "On-device intelligence is not available in this app.");
    const QString message = reply.errorMessage.trimmed();
    // The message "Busy" with the code "E1" reads "Busy (E1)"; a blank message leaves the code
    // alone.
    return message.isEmpty()
               ? reply.errorCode
               : message + QStringLiteral(" (") + reply.errorCode + QStringLiteral(")");
}

} // namespace

QCoro::Task<SummaryOutcome> OnDeviceIntelligence::summarize(engine::BinaryMessenger* messenger,
                                                            QString text) {
    if (text.trimmed().isEmpty())
        co_return SummaryOutcome{};
    // A made-up reply gives a missing messenger the same text as a host without a handler.
    if (!messenger)
        co_return SummaryOutcome{{}, failureText(engine::MethodReply::notImplemented())};
    // The channel lives in the coroutine frame and so lasts until the reply has arrived.
    engine::MethodChannel channel(messenger, channels::onDeviceIntelligence);
    const engine::Value arguments = summarizeArguments(text);
    const QString method = summarizeMethod();
    const engine::MethodReply reply = co_await channel.call(method, arguments);
    if (!reply.isSuccess())
        co_return SummaryOutcome{{}, failureText(reply)};
    // A null reply is an empty summary; any other value is read as text.
    co_return SummaryOutcome{reply.value.isNull() ? QString() : reply.value.asString().trimmed(),
                             {}};
}

} // namespace tarvo
