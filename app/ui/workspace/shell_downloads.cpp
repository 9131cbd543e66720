#include "shell_downloads.h"

#include "platform/launcher/folder_opener.h"
#include "ui/downloads/download_list.h"
#include "ui/downloads/downloads_panel.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <algorithm>

namespace tarvo {

ShellDownloads::ShellDownloads(DownloadList* list, std::function<void()> focusPage,
                               DaypartController* daypart, QWidget* pageArea)
    : QObject(pageArea)
    , pageArea_(pageArea) {
    const QPointer<ShellDownloads> self(this);
    panel_ = new DownloadsPanel(list,
                                {[](const QString& path) { showInFolder(path); },
                                 [self, focusPage = std::move(focusPage)] {
                                     if (!self)
                                         return;
                                     self->panel_->hide();
                                     focusPage();
                                 }},
                                daypart, pageArea);
    panel_->hide();
    // A download the page starts shows where it goes at once.
    if (list)
        connect(list, &DownloadList::started, this, [this] { show(); });
}

void ShellDownloads::place() {
    // Over the page's top-right corner, as tall as its rows need and the page allows.
    constexpr int kInset = 12;
    const int height =
        std::min(panel_->sizeHint().height() + 120, pageArea_->height() - 2 * kInset);
    panel_->setGeometry(pageArea_->width() - panel_->width() - kInset, kInset, panel_->width(),
                        std::max(height, 160));
    panel_->raise();
}

void ShellDownloads::show() {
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

void ShellDownloads::showInFolder(const QString& path) {
    // The desktop's file manager selects the file when it offers the freedesktop interface;
    // otherwise its folder opens.
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service)) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                           service, QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        bus.call(call, QDBus::NoBlock);
        return;
    }
    // The URL launcher refuses local files; the desktop's own handler opens the folder.
    platform::openFolder(QFileInfo(path).absolutePath());
}

} // namespace tarvo
