// The media device channel as a module the program maps on the channel's first call, so a session
// that never lists a device never loads Qt Multimedia and the sound server's client.
#include "media_device_channel.h"
#include "modules/channel_module_entry.h"

extern "C" Q_DECL_EXPORT QObject*
tarvo_channel_module_create(const tarvo::host::ChannelModuleContext* context) {
    return new tarvo::host::MediaDeviceChannel(context->messenger);
}
