// The iMessage channel as a module the program maps on the channel's first call (or at start when
// the user left the loopback API on).
#include "imessage_channel.h"
#include "modules/channel_module_entry.h"

extern "C" Q_DECL_EXPORT QObject*
tarvo_channel_module_create(const tarvo::host::ChannelModuleContext* context) {
    return new tarvo::host::IMessageChannel(context->messenger, *context->preferences);
}
