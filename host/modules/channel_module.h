#pragma once

#include "engine/binary_messenger.h"
#include "modules/channel_module_entry.h"

#include <QLibrary>
#include <QObject>
#include <QStringList>
#include <memory>

namespace tarvo::host {

// A channel whose code lives in a library of its own, mapped on the channel's first call: a
// session that never uses it never loads it, nor what it links (a database, the keyring, sound).
// Until then the channels' names answer on the messenger; the first message loads the module and
// reaches the handler the module registered. A module that cannot load answers "not implemented",
// as a channel nobody serves does.
class ChannelModule {
public:
    ChannelModule(QString fileName, const char* environmentVariable, QStringList channels,
                  ChannelModuleContext context);
    ~ChannelModule();
    ChannelModule(const ChannelModule&) = delete;
    ChannelModule& operator=(const ChannelModule&) = delete;

    // Loads the module now, for a service the user left on. False, with errorString(), when the
    // library or its entry is missing.
    bool load();
    bool isLoaded() const { return instance_ != nullptr; }
    QString libraryPath() const { return library_.fileName(); }
    QString errorString() const { return error_; }

private:
    void forward(const QString& channel, const QByteArray& message,
                 engine::BinaryMessenger::Reply reply);
    void fail(const QString& error);

    QLibrary library_;
    QStringList channels_;
    ChannelModuleContext context_;
    std::unique_ptr<QObject> instance_;
    QString error_;
    bool forwarding_ = false;
};

} // namespace tarvo::host
