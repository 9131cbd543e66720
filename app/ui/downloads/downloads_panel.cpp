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
        return e.total > 0 ? downloads::sizeText(e.received) + QStringLiteral(" of ") +
                                 downloads::sizeText(e.total)
                           : downloads::sizeText(e.received);
    case State::done:
        return QStringLiteral("Done · ") + downloads::sizeText(e.received);
    case State::cancelled:
        return QStringLiteral("Cancelled");
    case State::failed:
        return QStringLiteral("Failed: ") + e.error;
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
    setStyleSheet(
        QStringLiteral("#tarvo\\.downloads\\.panel { background: %1; border: 1px solid "
                       "%2; border-radius: 12px; }")
            .arg(cssColor(color(palette.surfaceRaised)), cssColor(color(palette.hairline))));
    setFixedWidth(kWidth);
    setFocusPolicy(Qt::StrongFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 12);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(sectionHeading(QStringLiteral("Downloads"), this, TarvoTextRole::titleMedium),
                      1);
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setObjectName(QStringLiteral("tarvo.downloads.clear"));
    clear->setToolTip(QStringLiteral("Remove finished downloads from the list"));
    setButtonKind(clear, TarvoButtonKind::text);
    header->addWidget(clear);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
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
    empty_ = new QLabel(QStringLiteral("Files you download from the workspace appear here."), body);
    empty_->setObjectName(QStringLiteral("tarvo.downloads.empty"));
    empty_->setWordWrap(true);
    setTextRole(empty_, TarvoTextRole::bodyMedium);
    rows_->addWidget(empty_);
    rows_->addStretch(1);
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
    rebuild();
}

void DownloadsPanel::keyPressEvent(QKeyEvent* event) {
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
        for (const DownloadList::Entry& e : list_->entries())
            addRow(e.id);
    }
    empty_->setVisible(rowsById_.isEmpty());
}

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
    row.cancel = new QPushButton(QStringLiteral("Cancel"), row.widget);
    row.cancel->setObjectName(QStringLiteral("tarvo.downloads.cancel"));
    setButtonKind(row.cancel, TarvoButtonKind::text);
    line->addWidget(row.cancel);
    row.show = new QPushButton(QStringLiteral("Show in folder"), row.widget);
    row.show->setObjectName(QStringLiteral("tarvo.downloads.showInFolder"));
    setButtonKind(row.show, TarvoButtonKind::text);
    line->addWidget(row.show);
    layout->addLayout(line);
    connect(row.cancel, &QPushButton::clicked, this, [this, id] {
        if (list_)
            list_->cancel(id);
    });
    connect(row.show, &QPushButton::clicked, this, [this, id] {
        const DownloadList::Entry* e = list_ ? list_->entry(id) : nullptr;
        if (e && actions_.showInFolder)
            actions_.showInFolder(e->path);
    });
    // Newest first.
    rows_->insertWidget(0, row.widget);
    rowsById_.insert(id, row);
    empty_->hide();
    updateRow(id);
}

void DownloadsPanel::updateRow(int id) {
    const auto it = rowsById_.constFind(id);
    const DownloadList::Entry* e = list_ ? list_->entry(id) : nullptr;
    if (it == rowsById_.constEnd() || !e)
        return;
    const Row& row = *it;
    const int nameWidth = kWidth - 40;
    row.name->setText(row.name->fontMetrics().elidedText(e->fileName, Qt::ElideMiddle, nameWidth));
    row.name->setToolTip(e->path);
    row.status->setText(statusText(*e));
    const bool active = e->state == DownloadList::State::inProgress;
    row.progress->setVisible(active);
    if (active) {
        if (e->total > 0) {
            row.progress->setRange(0, 1000);
            row.progress->setValue(int(e->received * 1000 / e->total));
        } else {
            row.progress->setRange(0, 0); // busy: the size is unknown
        }
    }
    row.cancel->setVisible(active);
    row.show->setVisible(e->state == DownloadList::State::done);
}

} // namespace tarvo
