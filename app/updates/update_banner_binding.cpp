/*
 * Builds a banner tied to the monitor in both directions: the banner's callbacks call the monitor,
 * and the monitor's changed signal refreshes the banner's text.
 */
#include "update_banner_binding.h"

#include "ui/update_banner.h"
#include "updates/app_update_monitor.h"

#include <QPointer>

namespace tarvo {

UpdateBanner* createUpdateBanner(AppUpdateMonitor* monitor, DaypartController* daypart,
                                 QWidget* parent) {
    // The callbacks may outlive the monitor; the QPointer then turns null and they do nothing.
    QPointer<AppUpdateMonitor> guard(monitor);
    auto* banner = new UpdateBanner(
        [guard] {
            if (guard)
                guard->later();
        },
        [guard] {
            if (guard)
                guard->openInstaller();
        },
        daypart, parent);
    if (!monitor)
        return banner;
    banner->setMessage(monitor->bannerText());
    // The connection ends when either object is destroyed, so its raw pointers need no guard.
    QObject::connect(monitor, &AppUpdateMonitor::changed, banner,
                     [banner, monitor] { banner->setMessage(monitor->bannerText()); });
    return banner;
}

} // namespace tarvo
