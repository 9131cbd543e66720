/*
 * Builds a column of switches, one per installed dictionary, and turns a flip of one of them into
 * a new list of languages. The constructor asks which languages are on and sets the rows; from
 * then on the switches hold the state, and changed() rebuilds the list from them and hands it to
 * the choose callback. With no dictionaries the constructor stops after the intro, leaving rows_
 * empty and problem_ null.
 */
#include "ui/settings/spelling_section.h"

#include "theme/tarvo_text_style.h"
#include "ui/settings/setting_switch.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tarvo {

SpellingSection::SpellingSection(Choices choices, QWidget* parent)
    : QWidget(parent)
    , choices_(std::move(choices)) {
    setObjectName(QStringLiteral("tarvo.settings.spelling"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* intro = new QLabel(this);
    intro->setObjectName(QStringLiteral("tarvo.settings.spelling.intro"));
    intro->setWordWrap(true);
    setTextRole(intro, TarvoTextRole::bodyMedium);
    layout->addWidget(intro);
    if (choices_.installed.isEmpty()) {
        intro->setText(tr("No spelling dictionaries are installed, so spell check is off. "
                          "Install a hunspell dictionary for your language to turn it on."));
        return;
    }
    intro->setText(tr("Text you type in the workspace is checked in the languages turned on "
                      "here."));

    const QStringList checked = choices_.checked ? choices_.checked() : QStringList();
    for (const Dictionary& dictionary : std::as_const(choices_.installed)) {
        auto* row = new SettingSwitch(dictionary.name, QString(), this);
        row->setObjectName(QStringLiteral("tarvo.settings.spelling.") + dictionary.language);
        row->setChecked(checked.contains(dictionary.language));
        // Connected after setChecked(), so filling in the first state does not run changed().
        connect(row, &QCheckBox::toggled, this, [this, row](bool on) { changed(row, on); });
        layout->addWidget(row);
        rows_.append({dictionary.language, row});
    }

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("tarvo.settings.spelling.problem"));
    problem_->setWordWrap(true);
    setTextRole(problem_, TarvoTextRole::bodySmall);
    problem_->hide();
    layout->addWidget(problem_);
}

void SpellingSection::changed(SettingSwitch* row, bool on) {
    QStringList languages;
    // The whole choice is sent, in row order: with rows en-US, de-DE and fr-FR and only the middle
    // one off, languages is en-US, fr-FR.
    for (const auto& [language, other] : std::as_const(rows_)) {
        if (other->isChecked())
            languages << language;
    }
    // A missing choose callback counts as a failed save.
    if (!choices_.choose || !choices_.choose(languages)) {
        // Without the blocker the flip back would emit toggled and run changed() a second time.
        const QSignalBlocker block(row);
        row->setChecked(!on);
        problem_->setText(tr("The setting could not be saved; it is unchanged."));
        problem_->show();
        return;
    }
    problem_->hide();
}

} // namespace tarvo
