/*
 * Lets a coroutine wait for a dialog by joining its finished and destroyed signals into one, of
 * which the first wins.
 */
#include "dialog_outcome.h"

#include <QDialog>
#include <qcorosignal.h>

namespace tarvo::platform {

namespace detail {

DialogOutcome::DialogOutcome(QDialog* dialog) {
    connect(dialog, &QDialog::finished, this, [this](int result) {
        if (!std::exchange(settled_, true))
            Q_EMIT settled(result);
    });
    connect(dialog, &QObject::destroyed, this, [this] {
        if (!std::exchange(settled_, true))
            Q_EMIT settled(std::nullopt);
    });
}

} // namespace detail

QCoro::Task<std::optional<int>> openAndAwait(QPointer<QDialog> dialog) {
    if (!dialog)
        co_return std::nullopt;
    // Lives in the coroutine's frame, so its connections last through the wait and end with it.
    detail::DialogOutcome outcome(dialog);
    dialog->open();
    co_return co_await qCoro(&outcome, &detail::DialogOutcome::settled);
}

} // namespace tarvo::platform
