#pragma once

#include <QObject>
#include <QPointer>
#include <optional>
#include <qcorotask.h>

class QDialog;

namespace tarvo::platform {

// Opens `dialog` (window-modal, without a nested event loop) and resumes when it is finished,
// with its result code, or with none when it was destroyed first (its window closed under it).
// Links, timers and page closes keep running on the one event loop meanwhile, so a caller
// checks after the wait that what it touches still exists.
QCoro::Task<std::optional<int>> openAndAwait(QPointer<QDialog> dialog);

namespace detail {

// Fires once for whichever comes first: the dialog's end or its destruction.
class DialogOutcome : public QObject {
    Q_OBJECT
public:
    explicit DialogOutcome(QDialog* dialog);
Q_SIGNALS:
    void settled(std::optional<int> result);

private:
    bool settled_ = false;
};

} // namespace detail

} // namespace tarvo::platform
