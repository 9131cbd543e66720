/*
 * Offers one switch for asking where to save files, and asks setAskWhereToSave before it accepts a
 * change. A kept change is copied into choices_ and clears the error line; a refused one turns the
 * switch back and shows it.
 */
#include "ui/settings/downloads_section.h"

#include "theme/tarvo_text_style.h"
#include "ui/settings/setting_switch.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

namespace tarvo {

DownloadsSection::DownloadsSection(Choices choices, QWidget* parent)
    : QWidget(parent)
    , choices_(std::move(choices)) {
    setObjectName(QStringLiteral("tarvo.settings.downloads"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* ask = new SettingSwitch(
        tr("Ask where to save each file"),
        tr("When off, files are saved in %1.").arg(QDir::toNativeSeparators(choices_.folder)),
        this);
    ask->setObjectName(QStringLiteral("tarvo.settings.downloads.askWhere"));
    // Set before the connection below, so the initial value does not count as a change.
    ask->setChecked(choices_.askWhereToSave);
    layout->addWidget(ask);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("tarvo.settings.downloads.problem"));
    problem_->setWordWrap(true);
    setTextRole(problem_, TarvoTextRole::bodySmall);
    problem_->hide();
    layout->addWidget(problem_);

    connect(ask, &QCheckBox::toggled, this, [this, ask](bool on) {
        // A missing action counts as a refusal.
        if (!choices_.setAskWhereToSave || !choices_.setAskWhereToSave(on)) {
            // Keeps the setChecked() below from sending toggled and running this handler again
            // with the old value.
            const QSignalBlocker block(ask);
            ask->setChecked(!on);
            problem_->setText(tr("The setting could not be saved; it is unchanged."));
            problem_->show();
            return;
        }
        choices_.askWhereToSave = on;
        problem_->hide();
    });
}

} // namespace tarvo
