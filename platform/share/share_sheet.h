#pragma once

#include "platform/launcher/url_launcher.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QUrl>
#include <functional>
#include <qcorotask.h>

class QWidget;

namespace tarvo::platform {

class ShareDialog;

struct ShareRequest {
    QString text;    // sent only when there is no link
    QString subject; // also the title
    QUrl uri;        // a link; empty for a plain text share
    QRect origin;    // where the sheet points, in window coordinates; empty for none
};

struct ShareResult {
    QString status; // "success", "dismissed" or "unavailable"
    QString raw;    // what the sheet answered, for diagnostics
};

// The system share sheet: on this desktop a small dialog that copies the link or sends it by
// e-mail. Window-modal, without a nested event loop; answers when the user has chosen or closed
// it, or when its window went away ("dismissed").
class ShareSheet : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<ShareResult> share(ShareRequest request, QPointer<QWidget> parent);

    // E-mail goes out through this launcher; without one, a private default is used.
    void setUrlLauncher(UrlLauncher* launcher) { launcher_ = launcher; }
    // Called with the dialog before it runs. Setting one also lets the dialog run on a platform
    // without a real display (offscreen), which is how tests drive it.
    void setDialogObserver(std::function<void(ShareDialog&)> observer) {
        observer_ = std::move(observer);
    }

private:
    QPointer<UrlLauncher> launcher_;
    std::function<void(ShareDialog&)> observer_;
};

} // namespace tarvo::platform
