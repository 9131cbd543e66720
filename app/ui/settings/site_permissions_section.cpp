/*
 * Lists the answers the owner has kept for workspace pages, one row each with a Revoke button, or
 * a single line when there are none. The section holds no copy of the answers: reload() drops the
 * rows and asks `load` for them again, both at the start and after each revoke. A revoke tells the
 * owner first and queues the reload, so the new rows come from what the owner then reports.
 */
#include "ui/settings/site_permissions_section.h"

#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

SitePermissionsSection::SitePermissionsSection(Actions actions, DaypartController* daypart,
                                               QWidget* parent)
    : QWidget(parent)
    , actions_(std::move(actions)) {
    Q_UNUSED(daypart)
    setObjectName(QStringLiteral("tarvo.settings.sitePermissions"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* intro =
        new QLabel(QCoreApplication::translate("tarvo::SitePermissionsSection",
                                               "What workspace pages may use. Revoke an answer and "
                                               "the page asks again the next time it needs it."),
                   this);
    intro->setWordWrap(true);
    setTextRole(intro, TarvoTextRole::bodySmall);
    column->addWidget(intro);
    // A layout of its own for the rows, so reload() can empty it and leave the intro in place.
    rows_ = new QVBoxLayout;
    rows_->setSpacing(2);
    column->addLayout(rows_);
    reload();
}

void SitePermissionsSection::reload() {
    // The layout item does not own its widget, so each is deleted; the label and button go with
    // their row.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<Answer> answers = actions_.load ? actions_.load() : QList<Answer>();
    if (answers.isEmpty()) {
        auto* none = new QLabel(tr("No page has asked yet."), this);
        none->setObjectName(QStringLiteral("tarvo.settings.sitePermissions.none"));
        setTextRole(none, TarvoTextRole::bodyMedium);
        rows_->addWidget(none);
        return;
    }
    for (const Answer& answer : answers) {
        auto* line = new QWidget(this);
        line->setObjectName(QStringLiteral("tarvo.settings.sitePermissions.row"));
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 2, 0, 2);
        auto* text = new QLabel(answer.title + QStringLiteral(" · ") +
                                    (answer.allowed ? tr("Allowed") : tr("Not allowed")) +
                                    tr(" for ") + answer.host,
                                line);
        // Title and host are shown as they are, with no markup read from them.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        setTextRole(text, TarvoTextRole::bodyMedium);
        layout->addWidget(text, 1);
        auto* revoke = new QPushButton(tr("Revoke"), line);
        revoke->setObjectName(QStringLiteral("tarvo.settings.sitePermissions.revoke"));
        // Every button reads "Revoke", so the description tells a screen reader which answer it
        // takes back, such as "Microphone for example.org".
        revoke->setAccessibleDescription(answer.title + tr(" for ") + answer.host);
        setButtonKind(revoke, TarvoButtonKind::text);
        connect(revoke, &QPushButton::clicked, this,
                [this, host = answer.host, feature = answer.feature] {
                    if (actions_.revoke)
                        actions_.revoke(host, feature);
                    // Later: this button goes with its row.
                    QMetaObject::invokeMethod(this, &SitePermissionsSection::reload,
                                              Qt::QueuedConnection);
                });
        layout->addWidget(revoke);
        rows_->addWidget(line);
    }
}

} // namespace tarvo
