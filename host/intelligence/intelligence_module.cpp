// The on-device intelligence channel as a module the program maps on the channel's first call.
#include "modules/channel_module_entry.h"
#include "on_device_intelligence_channel.h"

#include <QObject>
#include <memory>

namespace {

// Owns the channel for the program, which only knows QObject.
class IntelligenceModule : public QObject {
public:
    explicit IntelligenceModule(tarvo::engine::BinaryMessenger* messenger)
        : channel_(messenger) {}

private:
    tarvo::host::OnDeviceIntelligenceChannel channel_;
};

} // namespace

extern "C" Q_DECL_EXPORT QObject*
tarvo_channel_module_create(const tarvo::host::ChannelModuleContext* context) {
    return new IntelligenceModule(context->messenger);
}
