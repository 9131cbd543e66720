#pragma once

class QWidget;

namespace tarvo {

class AppUpdateMonitor;
class DaypartController;
class UpdateBanner;

// A banner that shows what `monitor` offers and follows its changes; "Later" and "Update" go
// back to the monitor.
UpdateBanner* createUpdateBanner(AppUpdateMonitor* monitor, DaypartController* daypart,
                                 QWidget* parent = nullptr);

} // namespace tarvo
