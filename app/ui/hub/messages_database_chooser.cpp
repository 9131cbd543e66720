/*
 * Opens a file dialog for the Messages database and gives back the chosen path, or nothing.
 * databaseDialog() prepares the dialog, and chooseMessagesDatabase() opens it, waits and turns the
 * outcome into an optional.
 */
#include "messages_database_chooser.h"

#include "platform/dialog/dialog_outcome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <memory>

namespace tarvo {

namespace {

// Built outside the coroutine: GCC 12 mishandles string literals in coroutine frames.
QFileDialog* databaseDialog(QWidget* parent, const QString& current) {
    const QFileInfo info(current);
    // The folder is enough here: if the file is gone but its folder remains, the dialog still
    // starts there. The empty test comes first because an empty path would resolve to the working
    // directory.
    const QString start =
        !current.isEmpty() && info.dir().exists() ? info.absolutePath() : QDir::homePath();
    auto* dialog =
        new QFileDialog(parent,
                        QCoreApplication::translate("tarvo::MessagesDatabaseChooser",
                                                    "Choose the Messages database"),
                        start,
                        QCoreApplication::translate("tarvo::MessagesDatabaseChooser",
                                                    "Messages databases (*.db);;All files (*)"));
    dialog->setObjectName(QStringLiteral("tarvo.hub.imessage.database_dialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!current.isEmpty() && info.exists())
        dialog->selectFile(info.absoluteFilePath());
    return dialog;
}

} // namespace

QCoro::Task<std::optional<QString>> chooseMessagesDatabase(QWidget* parent, QString current) {
    QFileDialog* dialog = databaseDialog(parent, current);
    // Read on acceptance: the dialog deletes itself on closing, before the wait ends.
    auto chosen = std::make_shared<QString>();
    // The lambda holds its own share of the string, so the string stays valid whichever of dialog
    // and coroutine ends first.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [chosen](const QString& file) { *chosen = file; });
    const std::optional<int> answer = co_await platform::openAndAwait(dialog);
    // An empty optional never equals Accepted, so a wait without an answer counts as cancelled.
    if (answer != QDialog::Accepted || chosen->isEmpty())
        co_return std::nullopt;
    co_return *chosen;
}

} // namespace tarvo
