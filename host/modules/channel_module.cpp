#include "channel_module.h"

#include "engine/sibling_library.h"

#include <QLoggingCategory>
#include <QScopedValueRollback>

namespace tarvo::host {

namespace {

Q_LOGGING_CATEGORY(moduleLog, "tarvo.modules")

} // namespace

ChannelModule::ChannelModule(QString fileName, const char* environmentVariable,
                             QStringList channels, ChannelModuleContext context)
    : channels_(std::move(channels))
    , context_(context) {
    // Beside the engine's library: the build tree's lib/ and the package's private folder alike.
    library_.setFileName(
        engine::siblingLibraryPath(reinterpret_cast<const void*>(&engine::siblingLibraryPath),
                                   fileName.toLocal8Bit().constData(), environmentVariable));
    for (const QString& channel : std::as_const(channels_)) {
        context_.messenger->setMessageHandler(
            channel,
            [this, channel](const QByteArray& message, engine::BinaryMessenger::Reply reply) {
                forward(channel, message, std::move(reply));
            });
    }
}

ChannelModule::~ChannelModule() {
    // The module's channels unregister themselves; the library stays mapped, as unmapping code
    // that queued calls may still reach is not safe.
    if (instance_) {
        instance_.reset();
        return;
    }
    for (const QString& channel : std::as_const(channels_))
        context_.messenger->setMessageHandler(channel, {});
}

bool ChannelModule::load() {
    if (instance_)
        return true;
    if (!error_.isEmpty())
        return false;
    // Bound lazily, like the app: only what the first call needs is resolved then.
    library_.setLoadHints({});
    if (!library_.load()) {
        fail(library_.errorString());
        return false;
    }
    const auto entry =
        reinterpret_cast<ChannelModuleEntry>(library_.resolve(channelModuleEntrySymbol));
    if (!entry) {
        fail(QStringLiteral("%1 has no entry %2")
                 .arg(library_.fileName(), QLatin1String(channelModuleEntrySymbol)));
        return false;
    }
    instance_.reset(entry(&context_));
    if (!instance_) {
        fail(QStringLiteral("%1 did not start").arg(library_.fileName()));
        return false;
    }
    return true;
}

void ChannelModule::forward(const QString& channel, const QByteArray& message,
                            engine::BinaryMessenger::Reply reply) {
    if (!load()) {
        reply({});
        return;
    }
    // The module registered its own handler for the channel in place of this one; a module that
    // left one of its names unserved would otherwise send the message round in a circle.
    const engine::BinaryMessenger::MessageHandler handler =
        context_.messenger->messageHandler(channel);
    if (!handler || forwarding_) {
        reply({});
        return;
    }
    const QScopedValueRollback<bool> forwarding(forwarding_, true);
    handler(message, std::move(reply));
}

void ChannelModule::fail(const QString& error) {
    error_ = error;
    qCWarning(moduleLog).noquote() << "channel module not loaded:" << error;
    // From now on the channels answer as channels nobody serves, without asking again.
    for (const QString& channel : std::as_const(channels_))
        context_.messenger->setMessageHandler(channel, {});
}

} // namespace tarvo::host
