/*
 * Sends tray state to the host over one channel and turns events from a second one into the
 * bridge's callbacks. The setters each pass the host's reply to remember(), which keeps the last
 * known tray availability. Lambdas given to the channels hold only a weak pointer to alive_, so a
 * reply or event that arrives after the bridge is destroyed is dropped before it touches a member.
 */
#include "tray_bridge.h"

#include "base/channel_names.h"

#include <QCoreApplication>

namespace tarvo {

TrayBridge::TrayBridge(engine::BinaryMessenger* messenger)
    : channel_(messenger, channels::tray)
    , actions_(messenger, channels::trayActions) {
    engine::EventChannel::Listener listener;
    listener.onEvent = [this, alive = std::weak_ptr<bool>(alive_)](const engine::Value& event) {
        if (alive.expired())
            return;
        if (event.isString() && event.toString() == QLatin1String("escalations") && onEscalations)
            onEscalations();
        // A menu choice is read as a map entry, for example doNotDisturb with "hour"; an event
        // whose entry is not a string is ignored here.
        const engine::Value choice = event[QStringLiteral("doNotDisturb")];
        if (choice.isString() && onDoNotDisturb)
            onDoNotDisturb(choice.toString());
    };
    actions_.listen({}, std::move(listener));
}

TrayBridge::~TrayBridge() {
    if (actions_.isListening())
        actions_.cancel();
}

QString TrayBridge::tooltipFor(int count) {
    if (count <= 0)
        return QStringLiteral("TARVO");
    // Two texts, so English reads right without a catalogue and a language's plurals apply.
    return count == 1 ? QCoreApplication::translate("tarvo::TrayBridge", "TARVO — 1 escalation")
                      : QCoreApplication::translate("tarvo::TrayBridge", "TARVO — %n escalations",
                                                    nullptr, count);
}

void TrayBridge::setEscalationCount(int count) {
    // Clamped before both uses so the number and the tooltip agree: -3 is sent as 0 with "TARVO".
    count = qMax(0, count);
    const engine::Value state(engine::Value::Map{{QStringLiteral("count"), qint64(count)},
                                                 {QStringLiteral("tooltip"), tooltipFor(count)}});
    channel_.invokeMethod(
        QStringLiteral("setState"), state,
        [this, alive = std::weak_ptr<bool>(alive_)](const engine::MethodReply& reply) {
            if (!alive.expired())
                remember(reply);
        });
}

void TrayBridge::setKeepInTray(bool keep) {
    channel_.invokeMethod(
        QStringLiteral("setKeepInTray"), keep,
        [this, alive = std::weak_ptr<bool>(alive_)](const engine::MethodReply& reply) {
            if (!alive.expired())
                remember(reply);
        });
}

void TrayBridge::setDoNotDisturb(const QString& choice) {
    channel_.invokeMethod(
        QStringLiteral("setDoNotDisturb"),
        engine::Value(engine::Value::Map{{QStringLiteral("choice"), choice}}),
        [this, alive = std::weak_ptr<bool>(alive_)](const engine::MethodReply& reply) {
            if (!alive.expired())
                remember(reply);
        });
}

void TrayBridge::remember(const engine::MethodReply& reply) {
    // A failed reply, or a success whose value is not true, counts as no tray. The optional is
    // therefore set from the first reply on, and a later reply can change it either way.
    trayAvailable_ = reply.isSuccess() && reply.value.isTrue();
    if (onAvailability)
        onAvailability(*trayAvailable_);
}

} // namespace tarvo
