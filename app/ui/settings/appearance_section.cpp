/*
 * Lets the user choose the colour scheme and shows what the desktop itself asks for. A click on a
 * choice goes to the controller, and the controller's changed signal brings the result back
 * through refresh(), which reads both the chosen preference and the desktop's scheme. Without a
 * controller the section still builds, shows its defaults and ignores clicks.
 */
#include "ui/settings/appearance_section.h"

#include "theme/daypart_control.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_text_style.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tarvo {

AppearanceSection::AppearanceSection(DaypartController* daypart, QWidget* parent)
    : QWidget(parent)
    , daypart_(daypart)
    , choices_(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto* caption = new QLabel(tr("Colours of TARVO's own screens"), this);
    setTextRole(caption, TarvoTextRole::titleMedium);
    layout->addWidget(caption);
    const struct {
        AppearancePreference value;
        const char* id;
        QString text;
    } options[] = {
        {AppearancePreference::followSystem, "appearance_system", tr("Follow the desktop")},
        {AppearancePreference::light, "appearance_light", tr("Light")},
        {AppearancePreference::dark, "appearance_dark", tr("Dark")},
    };
    for (const auto& option : options) {
        auto* button = new QRadioButton(option.text, this);
        button->setObjectName(QString::fromLatin1(option.id));
        // The preference's number is the button's id, so the click handler and refresh() can
        // convert between the two with a cast.
        choices_->addButton(button, static_cast<int>(option.value));
        layout->addWidget(button);
    }
    system_ = new QLabel(this);
    system_->setObjectName(QStringLiteral("tarvo.settings.appearance.system"));
    system_->setWordWrap(true);
    setTextRole(system_, TarvoTextRole::bodySmall);
    layout->addWidget(system_);
    layout->addSpacing(12);
    layout->addWidget(new TarvoDaypartControl(daypart, this));

    // idClicked comes from clicks and not from setChecked(), so the refresh that follows a change
    // does not send the choice to the controller a second time.
    connect(choices_, &QButtonGroup::idClicked, this, [this](int id) {
        if (daypart_)
            daypart_->setAppearance(static_cast<AppearancePreference>(id));
    });
    if (daypart_)
        connect(daypart_, &DaypartController::changed, this, &AppearanceSection::refresh);
    refresh();
}

void AppearanceSection::refresh() {
    const AppearancePreference chosen =
        daypart_ ? daypart_->appearance() : AppearancePreference::followSystem;
    // button() gives null for an id that is not in the group; the checked button then stays as it
    // is.
    if (QAbstractButton* button = choices_->button(static_cast<int>(chosen));
        button && !button->isChecked())
        button->setChecked(true);
    // The label reports the desktop's wish whatever the user chose: with Light chosen on a dark
    // desktop, the Light button is checked while the text says that the desktop asks for dark
    // colours.
    const platform::ColorScheme system =
        daypart_ ? daypart_->systemScheme() : platform::ColorScheme::noPreference;
    switch (system) {
    case platform::ColorScheme::dark:
        system_->setText(tr("The desktop asks for dark colours."));
        break;
    case platform::ColorScheme::light:
        system_->setText(tr("The desktop asks for light colours."));
        break;
    case platform::ColorScheme::noPreference:
        system_->setText(tr("The desktop states no preference, so the colours follow the time "
                            "of day."));
        break;
    }
}

} // namespace tarvo
