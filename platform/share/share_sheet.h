#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QUrl>

class QWidget;

namespace tarvo::platform {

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
// e-mail. Modal; answers when the user has chosen or closed it.
class ShareSheet : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual ShareResult share(const ShareRequest& request, QWidget* parent);
};

} // namespace tarvo::platform
