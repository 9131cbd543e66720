#include "shell_page_area.h"

#include "ui/workspace/shell_downloads.h"
#include "ui/workspace/shell_spinner.h"
#include "ui/workspace/window_drag_region.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace tarvo {

namespace {

// How long the loading cover stays still before its spinner appears.
constexpr int kSpinnerDelayMs = 700;

} // namespace

ShellPageArea::ShellPageArea(QWidget* view, DownloadList* downloads,
                             ShellErrorPane::Actions paneActions, std::function<void()> focusPage,
                             platform::UrlLauncher* launcher, DaypartController* daypart,
                             QWidget* parent)
    : QWidget(parent)
    , view_(view) {
    stack_ = new QStackedLayout(this);
    if (view_) {
        view_->setParent(this);
        stack_->addWidget(view_);
    }
    errorPane_ = new ShellErrorPane(std::move(paneActions), daypart, this);
    stack_->addWidget(errorPane_);

    loadingCover_ = new QWidget(this);
    loadingCover_->setObjectName(QStringLiteral("tarvo.shell.loadingCover"));
    loadingCover_->setAttribute(Qt::WA_TransparentForMouseEvents);
    loadingCover_->setAutoFillBackground(true);
    auto* coverLayout = new QVBoxLayout(loadingCover_);
    // Over a web view every frame of the spinner redraws the whole window: turning on its own it
    // took as much of the processor as the page's load it stands for. It waits, so a quick load
    // shows none, and then moves as the load progresses.
    spinner_ = new ShellSpinner(22, QColor(0xE6, 0xE6, 0xEA), loadingCover_, kSpinnerDelayMs,
                                ShellSpinner::Pace::withProgress);
    coverLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    downloads_ = new ShellDownloads(downloads, std::move(focusPage), launcher, daypart, this);
    dragRegion_ = new WindowDragRegion(this);
}

void ShellPageArea::showPane(bool paneShown) {
    stack_->setCurrentWidget(view_ && !paneShown ? view_ : errorPane_);
}

void ShellPageArea::setCoverShown(bool shown) {
    loadingCover_->setVisible(shown);
}

void ShellPageArea::showProgress() {
    spinner_->advance();
}

void ShellPageArea::placeOverlays() {
    loadingCover_->setGeometry(rect());
    loadingCover_->raise();
    dragRegion_->move(0, 0);
    dragRegion_->raise();
    downloads_->place();
}

void ShellPageArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeOverlays();
}

} // namespace tarvo
