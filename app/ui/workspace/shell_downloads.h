#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace tarvo {

class DaypartController;
class DownloadList;
class DownloadsPanel;

// The shell's downloads panel: over the page's top-right corner, shown when the page starts a
// download or the user asks for it.
class ShellDownloads : public QObject {
    Q_OBJECT
public:
    // `list`: the view's downloads, none without a view; `focusPage` gives the keys back to the
    // page when the panel closes.
    ShellDownloads(DownloadList* list, std::function<void()> focusPage, DaypartController* daypart,
                   QWidget* pageArea);

    DownloadsPanel* panel() const { return panel_; }
    void show();
    void toggle();
    // Keeps the panel in its corner of the page area.
    void place();

    // Selects the file in the desktop's file manager, or opens its folder.
    static void showInFolder(const QString& path);

private:
    QWidget* pageArea_;
    DownloadsPanel* panel_ = nullptr;
};

} // namespace tarvo
