#pragma once

#include "ui/workspace/page_share.h"

#include <QRect>
#include <qcorotask.h>

class QWidget;

namespace tarvo {

namespace platform {
class ShareSheet;
}

namespace shell {

// Where the share sheet points, in window coordinates: the page, or the window's top-right
// corner while the page is not on screen.
QRect shareOrigin(const QWidget* page);

// Opens the share sheet for `details` over `window`; a failure leaves only a diagnostic line.
QCoro::Task<> openShareSheet(platform::ShareSheet* sheet, QWidget* window, ShareDetails details,
                             QRect origin);

} // namespace shell
} // namespace tarvo
