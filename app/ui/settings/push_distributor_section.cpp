/*
 * Shows the running push distributors as radio buttons under a note that says whether push can
 * work. reload() waits for the list, showRunning() rebuilds the buttons from it, and showNote()
 * words the note from that list and the owner's current choice. The choice stays with the owner:
 * picking a button passes the full bus name to `choose`, and the note is then worded again from
 * `chosen`. A list that is missing (the bus did not answer) is kept apart from an empty one (none
 * is running).
 */
#include "ui/settings/push_distributor_section.h"

#include "theme/section_heading.h"
#include "theme/tarvo_text_style.h"
#include "ui/outside_text.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tarvo {

namespace {

const QString kPrefix = QStringLiteral("org.unifiedpush.Distributor.");

// "org.unifiedpush.Distributor.ntfy" reads as "ntfy".
QString displayName(const QString& name) {
    return withoutDirectionControls(name.startsWith(kPrefix) ? name.mid(kPrefix.size()) : name);
}

} // namespace

PushDistributorSection::PushDistributorSection(Actions actions, QWidget* parent)
    : QWidget(parent)
    , actions_(std::move(actions)) {
    setObjectName(QStringLiteral("tarvo.settings.pushDistributor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(6);
    column->addWidget(sectionHeading(tr("Push distributor"), this, TarvoTextRole::titleMedium));
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("tarvo.settings.pushDistributor.note"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    setTextRole(note_, TarvoTextRole::bodySmall);
    column->addWidget(note_);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(2);
    column->addLayout(rows_);
    group_ = new QButtonGroup(this);
    note_->setText(tr("Looking for push distributors…"));
    reload();
}

QString PushDistributorSection::note() const {
    return note_->text();
}

QCoro::Task<> PushDistributorSection::reload() {
    if (!actions_.list)
        co_return;
    // The section may be closed before the bus answers; the result is then dropped.
    QPointer<PushDistributorSection> self(this);
    const std::optional<QStringList> running = co_await actions_.list();
    if (self)
        showRunning(running);
}

void PushDistributorSection::showRunning(const std::optional<QStringList>& running) {
    // takeAt() hands over the layout item but not the widget in it, so both are deleted. Deleting
    // a button also takes it out of group_.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    showNote(running);
    if (!running)
        return;
    const QString chosen = actions_.chosen ? actions_.chosen() : QString();
    for (const QString& name : *running) {
        auto* choice = new QRadioButton(displayName(name), this);
        choice->setObjectName(QStringLiteral("tarvo.settings.pushDistributor.choice"));
        // The label shows a shortened name, so the full bus name is kept here.
        choice->setProperty("busName", name);
        // Set before the connect below, so showing the saved choice does not choose it again.
        choice->setChecked(name == chosen);
        group_->addButton(choice);
        connect(choice, &QRadioButton::toggled, this, [this, name, running](bool on) {
            // Picking one button turns another off, and both emit toggled; only the one turned on
            // counts.
            if (!on || !actions_.choose)
                return;
            actions_.choose(name);
            // After choose(), since showNote() asks the owner for the choice again. The list is
            // the one captured when the rows were built, not a new query.
            showNote(running);
        });
        rows_->addWidget(choice);
    }
}

void PushDistributorSection::showNote(const std::optional<QStringList>& running) {
    const QString chosen = actions_.chosen ? actions_.chosen() : QString();
    if (!running) {
        note_->setText(tr("The session bus did not answer: push is off."));
        return;
    }
    if (running->isEmpty()) {
        note_->setText(tr("No push distributor is running: push is off, alerts still work."));
        return;
    }
    // A choice that is set decides the note even when it is not running: with "a" chosen and only
    // "b" running, the note says push is off and does not fall back to "b".
    if (!chosen.isEmpty() && running->contains(chosen))
        note_->setText(tr("TARVO registers for push with %1.").arg(displayName(chosen)));
    else if (!chosen.isEmpty())
        note_->setText(tr("%1, the distributor you chose, is not running: push is off. Choose "
                          "another or start it.")
                           .arg(displayName(chosen)));
    else if (running->size() == 1)
        note_->setText(tr("TARVO registers for push with %1, the only one running.")
                           .arg(displayName(running->first())));
    else
        note_->setText(tr("Several push distributors are running. Choose the one TARVO should "
                          "give its push address to; until then push is off."));
}

} // namespace tarvo
