#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace tarvo {

class DaypartController;
class DownloadList;
class DownloadsPanel;
namespace platform {
class UrlLauncher;
}

// The shell's downloads panel: over the page's top-right corner, shown when the page starts a
// download or the user asks for it.
class ShellDownloads : public QObject {
    Q_OBJECT
public:
    // `list`: the view's downloads, none without a view; `focusPage` gives the keys back to the
    // page when the panel closes; `launcher` opens a finished file.
    ShellDownloads(DownloadList* list, std::function<void()> focusPage,
                   platform::UrlLauncher* launcher, DaypartController* daypart, QWidget* pageArea);

    DownloadsPanel* panel() const { return panel_; }
    void show();
    void toggle();
    // Keeps the panel in its corner of the page area.
    void place();

    // Selects the file in the desktop's file manager, or opens its folder.
    static void showInFolder(const QString& path);
    // Opens the file with the desktop's handler; a file that can run programs only once the user
    // says so.
    void open(const QString& path);

private:
    QWidget* pageArea_;
    platform::UrlLauncher* launcher_;
    DownloadsPanel* panel_ = nullptr;
};

} // namespace tarvo
