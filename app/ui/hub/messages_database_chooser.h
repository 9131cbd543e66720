#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

class QWidget;

namespace tarvo {

// Asks the user for a Messages database file, starting where `current` is; none when cancelled.
using MessagesDatabaseChooser =
    std::function<QCoro::Task<std::optional<QString>>(QWidget* parent, QString current)>;

// The desktop's file dialog, window-modal over `parent`.
QCoro::Task<std::optional<QString>> chooseMessagesDatabase(QWidget* parent, QString current);

} // namespace tarvo
