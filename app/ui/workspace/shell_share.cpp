/*
 * Works out the rectangle a share sheet points at, then runs the sheet as a coroutine that logs
 * outcomes other than success or dismissal.
 */
#include "shell_share.h"

#include "native/sharing_service.h"

#include <QDebug>
#include <QWidget>

namespace tarvo::shell {

QRect shareOrigin(const QWidget* page) {
    const QWidget* top = page->window();
    if (page->isVisible() && page->width() > 0 && page->height() > 0 && top)
        return QRect(page->mapTo(top, QPoint(0, 0)), page->size());
    const int windowWidth = top ? top->width() : page->width();
    // In a window 1000 wide this starts at x = 944 and ends at 988, leaving 12 on the right as on
    // top.
    return QRect(windowWidth - 56, 12, 44, 44);
}

QCoro::Task<> openShareSheet(platform::ShareSheet* sheet, QWidget* window, ShareDetails details,
                             QRect origin) {
    const SharingService sharing(sheet, window);
    // The page may be closed while the sheet is open: nothing of it is touched afterwards.
    const platform::ShareResult result =
        co_await sharing.shareWorkspace(details.text, details.subject, details.uri, origin);
    if (result.status != QLatin1String("success") && result.status != QLatin1String("dismissed"))
        qWarning().noquote() << "Share failed:" << result.status << result.raw;
}

} // namespace tarvo::shell
