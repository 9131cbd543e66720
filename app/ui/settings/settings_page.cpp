/*
 * Builds the section list and the scrolling column from one set of sections and keeps the two in
 * step both ways. Choosing a row calls scrollTo(); scrolling by other means calls followScroll(),
 * which marks the row. Each direction would set off the other, so scrollTo() raises
 * scrollingToChoice_ and followScroll() blocks the list's signals. Row numbers in list_ are
 * indexes into sections_, so both must be filled together and in the same order.
 */
#include "ui/settings/settings_page.h"

#include "theme/section_heading.h"
#include "theme/tarvo_atmosphere.h"
#include "ui/transparent_scroll_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tarvo {

namespace {

// Below this width the section list gives its room to the sections.
constexpr int kListMinWindowWidth = 720;

} // namespace

SettingsPage::SettingsPage(QList<Section> sections, DaypartController* daypart,
                           std::function<void()> onBack, QWidget* parent)
    : SubPage(tr("Settings"), daypart, std::move(onBack), parent) {
    setObjectName(QStringLiteral("tarvo.settings.page"));
    auto* atmosphere = new TarvoAtmosphere(daypart, this);
    auto* frame = new QWidget;
    auto* columns = new QHBoxLayout(frame);
    columns->setContentsMargins(24, 12, 0, 0);
    columns->setSpacing(16);

    list_ = new QListWidget(frame);
    list_->setObjectName(QStringLiteral("tarvo.settings.sections"));
    list_->setAccessibleName(tr("Settings sections"));
    list_->setFixedWidth(190);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setAttribute(Qt::WA_TranslucentBackground);
    list_->viewport()->setAutoFillBackground(false);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    columns->addWidget(list_, 0, Qt::AlignTop);

    scroll_ = transparentScrollArea();
    scroll_->setParent(frame);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(8, 4, 40, 32);
    layout->setSpacing(12);
    for (const Section& section : sections) {
        QWidget* widget = section.make ? section.make(body) : nullptr;
        // A section that makes no widget gets neither a holder nor a list row, which keeps rows
        // and sections_ aligned.
        if (!widget)
            continue;
        auto* holder = new QWidget(body);
        holder->setObjectName(QStringLiteral("tarvo.settings.section.") + section.id);
        holder->setAccessibleName(section.title);
        auto* holderLayout = new QVBoxLayout(holder);
        // The space above separates a section from the one before it, so the first one kept has
        // none.
        holderLayout->setContentsMargins(0, sections_.isEmpty() ? 0 : 20, 0, 0);
        holderLayout->setSpacing(10);
        holderLayout->addWidget(sectionHeading(section.title, holder));
        // The widget was made with `body` as its parent; it moves under the holder so that heading
        // and content scroll and are found as one.
        widget->setParent(holder);
        holderLayout->addWidget(widget);
        layout->addWidget(holder);
        sections_.append({section.id, holder});
        auto* item = new QListWidgetItem(section.title, list_);
        item->setData(Qt::UserRole, section.id);
    }
    layout->addStretch(1);
    scroll_->setWidget(body);
    columns->addWidget(scroll_, 1);
    // Tall enough for all rows, taking the first row's height for each: 6 rows of 20 give 6 * 20 +
    // 8 = 128.
    list_->setFixedHeight(list_->sizeHintForRow(0) * list_->count() + 8);

    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < sections_.size())
            scrollTo(sections_[row].second);
    });
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &SettingsPage::followScroll);
    atmosphere->setChild(frame);
    pageLayout()->addWidget(atmosphere, 1);
    if (!sections_.isEmpty()) {
        // The first row is only marked; with signals on, this would also scroll before the page
        // has been laid out.
        const QSignalBlocker block(list_);
        list_->setCurrentRow(0);
    }
}

bool SettingsPage::showSection(const QString& id) {
    for (int row = 0; row < sections_.size(); ++row) {
        if (sections_[row].first != id)
            continue;
        // Setting the row that is already current emits no signal, so the scroll has to be called
        // directly; otherwise the row change does it.
        if (list_->currentRow() == row)
            scrollTo(sections_[row].second);
        else
            list_->setCurrentRow(row);
        return true;
    }
    return false;
}

QString SettingsPage::currentSection() const {
    const int row = list_->currentRow();
    // Empty when no row is current, as on a page without sections.
    return row >= 0 && row < sections_.size() ? sections_[row].first : QString();
}

QWidget* SettingsPage::section(const QString& id) const {
    for (const auto& [name, widget] : sections_) {
        if (name == id)
            return widget;
    }
    return nullptr;
}

void SettingsPage::resizeEvent(QResizeEvent* event) {
    SubPage::resizeEvent(event);
    // Only the list is hidden; it still holds the current row, so currentSection() and
    // showSection() work in a narrow window.
    list_->setVisible(event->size().width() >= kListMinWindowWidth);
}

void SettingsPage::scrollTo(QWidget* section) {
    // A section the view cannot bring to its top (one near the end) stays the one chosen.
    const QScopedValueRollback<bool> chosen(scrollingToChoice_, true);
    // The holder is a child of the scrolled body, so its y is the scroll value that puts it at the
    // top. The bar limits the value: a section at 900 with a maximum of 700 stops at 700.
    // valueChanged fires inside this call, while the flag is still set.
    scroll_->verticalScrollBar()->setValue(section->y());
}

void SettingsPage::followScroll() {
    if (scrollingToChoice_)
        return;
    // The list marks the last section whose top has scrolled to the top of the view, or the last
    // one when the view is at its end.
    const QScrollBar* bar = scroll_->verticalScrollBar();
    int row = 0;
    for (int i = 0; i < sections_.size(); ++i) {
        // The 8 px of slack marks a section just before it reaches the top: with tops at 4, 300
        // and 700 and the bar at 295, 300 <= 303 holds, so row 1 is marked.
        if (sections_[i].second->y() <= bar->value() + 8)
            row = i;
    }
    // A maximum of 0 means everything fits; without that test such a page would count as being at
    // its end and mark the last section.
    if (bar->value() >= bar->maximum() && bar->maximum() > 0)
        row = int(sections_.size()) - 1;
    // Marking the row must not scroll, or the view would jump to the section's top while the user
    // is still scrolling.
    const QSignalBlocker block(list_);
    list_->setCurrentRow(row);
}

} // namespace tarvo
