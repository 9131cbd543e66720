/*
 * Shows the Do not disturb and escalation sound settings and passes the user's changes on. The
 * constructor builds the widgets and ends with refresh(), which reads the getters into them. A
 * click goes to choose() or setSound(), which asks the matching action, shows or hides the error
 * line and then runs refresh(), so after a refused change the controls show again what the getters
 * report.
 */
#include "alert_controls_section.h"

#include "theme/section_heading.h"
#include "theme/tarvo_text_style.h"
#include "ui/settings/setting_switch.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tarvo {

AlertControlsSection::AlertControlsSection(Actions actions, QWidget* parent)
    : QWidget(parent)
    , actions_(std::move(actions)) {
    setObjectName(QStringLiteral("tarvo.settings.alerts"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(6);
    column->addWidget(sectionHeading(tr("Do not disturb"), this, TarvoTextRole::titleMedium));

    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("tarvo.settings.alerts.state"));
    state_->setWordWrap(true);
    setTextRole(state_, TarvoTextRole::bodySmall);
    column->addWidget(state_);

    choices_ = new QButtonGroup(this);
    const struct {
        DoNotDisturbChoice choice;
        QString text;
        QString name;
    } rows[] = {
        {DoNotDisturbChoice::Hour, tr("For 1 hour"), tr("Do not disturb for 1 hour")},
        {DoNotDisturbChoice::Tomorrow, tr("Until tomorrow"), tr("Do not disturb until tomorrow")},
        {DoNotDisturbChoice::Off, tr("Off"), tr("Do not disturb off")},
    };
    // The enum value doubles as the button's id in the group: the click handler casts the id back
    // to a choice, and refresh() finds the button to check by it.
    for (const auto& row : rows) {
        auto* choice = new QRadioButton(row.text, this);
        choice->setObjectName(QStringLiteral("tarvo.settings.alerts.dnd.") +
                              DoNotDisturb::nameOf(row.choice));
        choice->setAccessibleName(row.name);
        choices_->addButton(choice, int(row.choice));
        column->addWidget(choice);
    }
    connect(choices_, &QButtonGroup::idClicked, this,
            [this](int id) { choose(DoNotDisturbChoice(id)); });

    auto* escalations = new QLabel(tr("Escalations still alert you."), this);
    escalations->setObjectName(QStringLiteral("tarvo.settings.alerts.escalations"));
    escalations->setWordWrap(true);
    setTextRole(escalations, TarvoTextRole::bodySmall);
    column->addWidget(escalations);

    sound_ =
        new SettingSwitch(tr("Play a sound for escalations"),
                          tr("Escalation alerts ask the desktop to play its message sound."), this);
    sound_->setObjectName(QStringLiteral("tarvo.settings.alerts.sound"));
    // Connected to clicked, which setChecked() does not send, so refresh() can set the box without
    // calling the action again.
    connect(sound_, &QCheckBox::clicked, this, &AlertControlsSection::setSound);
    column->addWidget(sound_);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("tarvo.settings.alerts.problem"));
    problem_->setWordWrap(true);
    setTextRole(problem_, TarvoTextRole::bodySmall);
    problem_->hide();
    column->addWidget(problem_);
    refresh();
}

// A missing getter has a fallback: Do not disturb counts as off and the sound as on. The error
// line is left alone, so a message from showProblem() survives the refresh that follows it.
void AlertControlsSection::refresh() {
    const DoNotDisturbChoice choice =
        actions_.doNotDisturb ? actions_.doNotDisturb() : DoNotDisturbChoice::Off;
    if (QAbstractButton* button = choices_->button(int(choice)))
        button->setChecked(true);
    const std::optional<QDateTime> until =
        actions_.doNotDisturbUntil ? actions_.doNotDisturbUntil() : std::nullopt;
    // Only the time is shown, in the local zone: an end at 22:30 UTC reads as 00:30 in a zone two
    // hours ahead, without the date.
    state_->setText(
        until ? tr("Do not disturb is on until %1: other alerts are not shown.")
                    .arg(QLocale().toString(until->toLocalTime().time(), QLocale::ShortFormat))
              : tr("Do not disturb is off."));
    sound_->setChecked(!actions_.escalationSound || actions_.escalationSound());
}

// A missing action counts as a refusal. The refresh runs in both cases: it updates the end time
// after a kept change and moves the checked button back after a refused one.
void AlertControlsSection::choose(DoNotDisturbChoice choice) {
    showProblem(!actions_.setDoNotDisturb || !actions_.setDoNotDisturb(choice));
    refresh();
}

void AlertControlsSection::setSound(bool on) {
    showProblem(!actions_.setEscalationSound || !actions_.setEscalationSound(on));
    refresh();
}

void AlertControlsSection::showProblem(bool shown) {
    problem_->setText(tr("The setting could not be saved; it is unchanged."));
    problem_->setVisible(shown);
}

} // namespace tarvo
