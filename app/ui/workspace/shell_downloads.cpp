/*
 * Places a downloads panel over a page area and carries out what its rows ask for. The panel calls
 * back into this object to open a file, show it in its folder or close. A download that starts
 * calls show(), which leaves the keyboard focus alone, while toggle() also moves the focus into
 * the panel. Files that can run programs pass through a question before the launcher gets them.
 */
#include "shell_downloads.h"

#include "platform/launcher/folder_opener.h"
#include "platform/launcher/url_launcher.h"
#include "ui/downloads/download_list.h"
#include "ui/downloads/downloads_panel.h"
#include "ui/downloads/runnable_file.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <algorithm>

namespace tarvo {

ShellDownloads::ShellDownloads(DownloadList* list, std::function<void()> focusPage,
                               platform::UrlLauncher* launcher, DaypartController* daypart,
                               QWidget* pageArea)
    : QObject(pageArea)
    , pageArea_(pageArea)
    , launcher_(launcher) {
    // The panel's callbacks hold this guarded pointer, so one that runs after this object is gone
    // does nothing.
    const QPointer<ShellDownloads> self(this);
    DownloadsPanel::Actions actions;
    actions.showInFolder = [](const QString& path) { showInFolder(path); };
    actions.open = [self](const QString& path) {
        if (self)
            self->open(path);
    };
    actions.close = [self, focusPage = std::move(focusPage)] {
        if (!self)
            return;
        // The panel is hidden before the page gets the focus back. focusPage must hold a function,
        // as it is called untested.
        self->panel_->hide();
        focusPage();
    };
    panel_ = new DownloadsPanel(list, std::move(actions), daypart, pageArea);
    panel_->hide();
    // A download the page starts shows where it goes at once.
    if (list)
        connect(list, &DownloadList::started, this, [this] { show(); });
}

void ShellDownloads::place() {
    // Over the page's top-right corner, as tall as its rows need and the page allows.
    constexpr int kInset = 12;
    // In a page area 600 high, a size hint of 300 gives 420, and a hint of 700 is cut to 576,
    // which leaves the inset free above and below. The floor of 160 in the next statement wins
    // even in a page area shorter than that.
    const int height =
        std::min(panel_->sizeHint().height() + 120, pageArea_->height() - 2 * kInset);
    panel_->setGeometry(pageArea_->width() - panel_->width() - kInset, kInset, panel_->width(),
                        std::max(height, 160));
    panel_->raise();
}

void ShellDownloads::show() {
    // Placed before it is shown, so it does not first appear at an old position or size.
    place();
    panel_->show();
    panel_->raise();
}

void ShellDownloads::toggle() {
    if (panel_->isVisible()) {
        panel_->hide();
        return;
    }
    // Opened from the keyboard, it takes the keys, so Esc closes it again.
    show();
    panel_->setFocus(Qt::ShortcutFocusReason);
}

void ShellDownloads::open(const QString& path) {
    if (!launcher_)
        return;
    // Other files go straight to the launcher, with no question.
    if (!downloads::canRunPrograms(path)) {
        launcher_->openFile(path);
        return;
    }
    const QString name = QFileInfo(path).fileName();
    auto* question = new QMessageBox(
        QMessageBox::Warning, tr("Open %1?").arg(name),
        tr("%1 can run programs on this computer. Open it only if you trust where it came "
           "from.")
            .arg(name),
        QMessageBox::NoButton, panel_);
    question->setObjectName(QStringLiteral("tarvo.downloads.runQuestion"));
    // The name is the site's choice.
    question->setTextFormat(Qt::PlainText);
    QPushButton* openButton = question->addButton(tr("Open"), QMessageBox::AcceptRole);
    openButton->setObjectName(QStringLiteral("tarvo.downloads.runQuestion.open"));
    QPushButton* cancel = question->addButton(QMessageBox::Cancel);
    // Both Enter and Esc land on Cancel, so opening the file takes a deliberate choice of the
    // other button.
    question->setDefaultButton(cancel);
    question->setEscapeButton(cancel);
    // open() below returns at once and nothing here keeps the box, so it deletes itself when it
    // closes.
    question->setAttribute(Qt::WA_DeleteOnClose);
    // The path is made absolute now, so a later change of the working directory cannot point the
    // answer at another file.
    connect(question, &QMessageBox::finished, this,
            [this, question, openButton, path = QFileInfo(path).absoluteFilePath()] {
                if (question->clickedButton() == openButton && launcher_)
                    launcher_->openFile(path);
            });
    question->open();
}

void ShellDownloads::showInFolder(const QString& path) {
    // The desktop's file manager selects the file when it offers the freedesktop interface;
    // otherwise its folder opens.
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The interface is used only if the service is on the session bus now; without a bus the
    // folder is opened instead.
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service)) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                           service, QStringLiteral("ShowItems"));
        // ShowItems takes a list of URIs and a startup id, so the path becomes a file URL. The
        // call is sent without waiting for a reply, which keeps the window responsive.
        call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        bus.call(call, QDBus::NoBlock);
        return;
    }
    // The URL launcher refuses local files; the desktop's own handler opens the folder.
    platform::openFolder(QFileInfo(path).absolutePath());
}

} // namespace tarvo
