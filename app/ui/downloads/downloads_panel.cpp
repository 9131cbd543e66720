/*
 * Shows a DownloadList as a column of rows and passes button clicks back to it or to the Actions
 * callbacks. started() adds a row, changed() refreshes it and cleared() rebuilds them all;
 * rowsById_ ties an id to the row's widgets. updateRow() and the click handlers look the entry up
 * by id each time instead of keeping it. Every row is built with the same four buttons, and the
 * entry's state decides which are visible.
 */
#include "ui/downloads/downloads_panel.h"

#include "theme/daypart_controller.h"
#include "theme/section_heading.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"
#include "ui/downloads/download_names.h"
#include "ui/transparent_scroll_area.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvo {

namespace {

constexpr int kWidth = 380;

} // namespace

QString DownloadsPanel::statusText(const DownloadList::Entry& e) {
    using State = DownloadList::State;
    switch (e.state) {
    case State::inProgress:
        // A total of -1 (unknown) or 0 shows the received size alone; 3400000 of 12000000 bytes
        // reads like 3.4 MB of 12.0 MB, in the system locale's format.
        return e.total > 0 ? tr("%1 of %2")
                                 .arg(downloads::sizeText(e.received), downloads::sizeText(e.total))
                           : downloads::sizeText(e.received);
    case State::done:
        return tr("Done · %1").arg(downloads::sizeText(e.received));
    case State::cancelled:
        return tr("Cancelled");
    case State::failed:
        return tr("Failed: %1").arg(e.error);
    }
    return {};
}

DownloadsPanel::DownloadsPanel(DownloadList* list, Actions actions, DaypartController* daypart,
                               QWidget* parent)
    : QFrame(parent)
    , list_(list)
    , actions_(std::move(actions)) {
    setObjectName(QStringLiteral("tarvo.downloads.panel"));
    setAttribute(Qt::WA_StyledBackground);
    const TarvoPalette& palette = tarvoPalette(daypart);
    // The dots of the object name are escaped, as the selector would otherwise read them as class
    // names. Selecting by id also keeps the border off the child widgets.
    setStyleSheet(
        QStringLiteral("#tarvo\\.downloads\\.panel { background: %1; border: 1px solid "
                       "%2; border-radius: 12px; }")
            .arg(cssColor(color(palette.surfaceRaised)), cssColor(color(palette.hairline))));
    setFixedWidth(kWidth);
    // Lets the panel itself hold the focus, so that keyPressEvent() gets Escape even when no
    // button has it.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Downloads"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 12);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(sectionHeading(tr("Downloads"), this, TarvoTextRole::titleMedium), 1);
    auto* clear = new QPushButton(tr("Clear"), this);
    clear->setObjectName(QStringLiteral("tarvo.downloads.clear"));
    clear->setToolTip(tr("Remove finished downloads from the list"));
    setButtonKind(clear, TarvoButtonKind::text);
    header->addWidget(clear);
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("tarvo.downloads.close"));
    setButtonKind(close, TarvoButtonKind::text);
    header->addWidget(close);
    column->addLayout(header);

    QScrollArea* scroll = transparentScrollArea();
    scroll->setParent(this);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    rows_ = new QVBoxLayout(body);
    rows_->setContentsMargins(0, 0, 4, 0);
    rows_->setSpacing(12);
    empty_ = new QLabel(tr("Files you download from the workspace appear here."), body);
    empty_->setObjectName(QStringLiteral("tarvo.downloads.empty"));
    empty_->setWordWrap(true);
    setTextRole(empty_, TarvoTextRole::bodyMedium);
    rows_->addWidget(empty_);
    rows_->addStretch(1);
    // The layout is in place before this call, and the call turns the widget's auto fill on, which
    // is why that is switched off only afterwards.
    scroll->setWidget(body);
    // The scroll area paints its widget's background; the panel's shows through instead.
    body->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    connect(clear, &QPushButton::clicked, this, [this] {
        if (list_)
            list_->clearFinished();
    });
    connect(close, &QPushButton::clicked, this, [this] {
        if (actions_.close)
            actions_.close();
    });
    if (list_) {
        connect(list_, &DownloadList::started, this, &DownloadsPanel::addRow);
        connect(list_, &DownloadList::changed, this, &DownloadsPanel::updateRow);
        connect(list_, &DownloadList::cleared, this, &DownloadsPanel::rebuild);
    }
    // Picks up downloads that were already in the list before the panel was made.
    rebuild();
}

void DownloadsPanel::keyPressEvent(QKeyEvent* event) {
    // Without a close action, Escape goes on to the base class, which lets a parent widget handle
    // it.
    if (event->key() == Qt::Key_Escape && actions_.close) {
        actions_.close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void DownloadsPanel::rebuild() {
    for (const Row& row : std::as_const(rowsById_))
        delete row.widget;
    rowsById_.clear();
    if (list_) {
        // Entries run from oldest to newest and addRow() inserts at the top, so ids 1, 2, 3 end up
        // as 3, 2, 1.
        for (const DownloadList::Entry& e : list_->entries())
            addRow(e.id);
    }
    empty_->setVisible(rowsById_.isEmpty());
}

// Does nothing for an id that already has a row or has left the list, so a repeated started() adds
// no second row.
void DownloadsPanel::addRow(int id) {
    if (!list_ || rowsById_.contains(id) || !list_->entry(id))
        return;
    Row row;
    row.widget = new QWidget(rows_->parentWidget());
    row.widget->setObjectName(QStringLiteral("tarvo.downloads.row"));
    auto* layout = new QVBoxLayout(row.widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    row.name = new QLabel(row.widget);
    row.name->setObjectName(QStringLiteral("tarvo.downloads.name"));
    // The name can come from what the site suggested; plain text keeps markup in it from being
    // rendered.
    row.name->setTextFormat(Qt::PlainText);
    setTextRole(row.name, TarvoTextRole::labelLarge);
    layout->addWidget(row.name);
    row.progress = new QProgressBar(row.widget);
    row.progress->setTextVisible(false);
    row.progress->setFixedHeight(4);
    layout->addWidget(row.progress);
    auto* line = new QHBoxLayout;
    row.status = new QLabel(row.widget);
    row.status->setObjectName(QStringLiteral("tarvo.downloads.status"));
    row.status->setTextFormat(Qt::PlainText);
    row.status->setWordWrap(true);
    setTextRole(row.status, TarvoTextRole::bodySmall);
    line->addWidget(row.status, 1);
    // The list actions use list_ without a check because addButton() calls them only after finding
    // the entry in it.
    row.cancel = addButton(
        tr("Cancel"), "tarvo.downloads.cancel", row.widget,
        [this](const DownloadList::Entry& e) { list_->cancel(e.id); }, id);
    row.open = addButton(
        tr("Open"), "tarvo.downloads.open", row.widget,
        [this](const DownloadList::Entry& e) {
            if (actions_.open)
                actions_.open(e.path);
        },
        id);
    row.show = addButton(
        tr("Show in folder"), "tarvo.downloads.showInFolder", row.widget,
        [this](const DownloadList::Entry& e) {
            if (actions_.showInFolder)
                actions_.showInFolder(e.path);
        },
        id);
    row.retry = addButton(
        tr("Retry"), "tarvo.downloads.retry", row.widget,
        [this](const DownloadList::Entry& e) { list_->retry(e.id); }, id);
    for (QPushButton* button : {row.cancel, row.open, row.show, row.retry})
        line->addWidget(button);
    layout->addLayout(line);
    // Newest first.
    rows_->insertWidget(0, row.widget);
    // Has to precede updateRow(), which finds the row through rowsById_ and returns early if the
    // id is not there.
    rowsById_.insert(id, row);
    empty_->hide();
    updateRow(id);
}

// The click looks the entry up by id, since a kept pointer could dangle once entries_ grows or is
// cleared. If the entry is gone, the click does nothing.
QPushButton* DownloadsPanel::addButton(const QString& text, const char* name, QWidget* row,
                                       std::function<void(const DownloadList::Entry&)> action,
                                       int id) {
    auto* button = new QPushButton(text, row);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::StrongFocus);
    setButtonKind(button, TarvoButtonKind::text);
    connect(button, &QPushButton::clicked, this, [this, id, action = std::move(action)] {
        if (const DownloadList::Entry* e = list_ ? list_->entry(id) : nullptr)
            action(*e);
    });
    return button;
}

void DownloadsPanel::updateRow(int id) {
    const auto it = rowsById_.constFind(id);
    const DownloadList::Entry* e = list_ ? list_->entry(id) : nullptr;
    if (it == rowsById_.constEnd() || !e)
        return;
    const Row& row = *it;
    // 380 - 40 = 340 px, a fixed limit a little below what the margins (16 + 12 on the panel, 4 on
    // the rows) leave. The name is cut in the middle, so its suffix stays readable.
    const int nameWidth = kWidth - 40;
    row.name->setText(row.name->fontMetrics().elidedText(e->fileName, Qt::ElideMiddle, nameWidth));
    row.name->setToolTip(e->path);
    row.status->setText(statusText(*e));
    const bool active = e->state == DownloadList::State::inProgress;
    row.progress->setVisible(active);
    if (active) {
        if (e->total > 0) {
            // Scaled to thousandths because the bar takes an int and byte counts can exceed that:
            // 3400000 of 12000000 gives 283. The test above also rules out a division by zero.
            row.progress->setRange(0, 1000);
            row.progress->setValue(int(e->received * 1000 / e->total));
        } else {
            row.progress->setRange(0, 0); // busy: the size is unknown
        }
    }
    const bool done = e->state == DownloadList::State::done;
    // A running entry shows Cancel, a done one Open and Show in folder, a failed one Retry, and a
    // cancelled one no button.
    row.cancel->setVisible(active);
    row.open->setVisible(done);
    row.show->setVisible(done);
    row.retry->setVisible(e->state == DownloadList::State::failed);
    // A screen reader hears which file each button is for.
    row.cancel->setAccessibleName(tr("Cancel %1").arg(e->fileName));
    row.open->setAccessibleName(tr("Open %1").arg(e->fileName));
    row.show->setAccessibleName(tr("Show %1 in folder").arg(e->fileName));
    row.retry->setAccessibleName(tr("Retry %1").arg(e->fileName));
}

} // namespace tarvo
