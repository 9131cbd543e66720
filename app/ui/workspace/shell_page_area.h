#pragma once

#include "ui/workspace/shell_error_pane.h"

#include <QWidget>
#include <functional>

class QStackedLayout;

namespace tarvo {

class DaypartController;
class DownloadList;
class ShellDownloads;
class ShellSpinner;
class WindowDragRegion;
namespace platform {
class UrlLauncher;
}

// Where the shell's page sits: the view, or the pane that stands in for it, with the loading
// cover, the window's drag strip and the downloads panel over them.
class ShellPageArea : public QWidget {
    Q_OBJECT
public:
    // `view`: the web view's widget, none without one. `focusPage` gives the keys back to the
    // page when the downloads panel closes; `launcher` opens a finished download.
    ShellPageArea(QWidget* view, DownloadList* downloads, ShellErrorPane::Actions paneActions,
                  std::function<void()> focusPage, platform::UrlLauncher* launcher,
                  DaypartController* daypart, QWidget* parent = nullptr);

    ShellErrorPane* errorPane() const { return errorPane_; }
    ShellDownloads* downloads() const { return downloads_; }
    // The view when there is one and `paneShown` is false; the pane otherwise.
    void showPane(bool paneShown);
    void setCoverShown(bool shown);
    // The page's load moved on: the cover's spinner turns a step.
    void showProgress();
    // Puts the overlays in their places over the page, on top.
    void placeOverlays();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* view_;
    QStackedLayout* stack_ = nullptr;
    ShellErrorPane* errorPane_ = nullptr;
    QWidget* loadingCover_ = nullptr;
    ShellSpinner* spinner_ = nullptr;
    WindowDragRegion* dragRegion_ = nullptr;
    ShellDownloads* downloads_ = nullptr;
};

} // namespace tarvo
