/*
 * Builds one switch per desktop setting and keeps the section's own copy of the values in step
 * with what was accepted. addRow() ties each switch to a value and an action of DesktopSettings
 * through member pointers, so one handler serves all the rows. On a toggle the handler asks the
 * action first; it then either stores the new value or turns the switch back and shows the shared
 * error line.
 */
#include "desktop_settings_section.h"

#include "theme/tarvo_text_style.h"
#include "ui/settings/setting_switch.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace tarvo {

namespace {

const QString kNotSaved = QCoreApplication::translate(
    "tarvo::DesktopSettingsSection", "The setting could not be saved; it is unchanged.");
QString kTrayHelp() {
    return QCoreApplication::translate(
        "tarvo::DesktopSettingsSection",
        "Alerts keep arriving, and the tray icon shows how many escalations are waiting.");
}
QString kNoTray() {
    return QCoreApplication::translate(
        "tarvo::DesktopSettingsSection",
        "No system tray was found on this desktop, so closing the window quits TARVO.");
}

} // namespace

DesktopSettingsSection::DesktopSettingsSection(DesktopSettings settings, QWidget* parent)
    : QWidget(parent)
    , settings_(std::move(settings)) {
    setObjectName(QStringLiteral("tarvo.settings.desktop"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    // The tray state has three cases: false explains that closing the window quits, true also
    // offers the start-hidden row, and none (not known yet) keeps the usual help text but leaves
    // that row out.
    const bool noTray = settings_.trayAvailable == std::optional<bool>(false);
    layout->addWidget(
        addRow("keep_in_tray",
               QCoreApplication::translate("tarvo::DesktopSettingsSection",
                                           "Keep TARVO running in the tray when the window is "
                                           "closed"),
               noTray ? kNoTray() : kTrayHelp(), settings_.keepInTray, &DesktopSettings::keepInTray,
               &DesktopSettings::setKeepInTray));
    layout->addWidget(addRow(
        "open_at_login",
        QCoreApplication::translate("tarvo::DesktopSettingsSection", "Open at login"),
        QCoreApplication::translate("tarvo::DesktopSettingsSection",
                                    "Start TARVO when you sign in to this computer."),
        settings_.openAtLogin, &DesktopSettings::openAtLogin, &DesktopSettings::setOpenAtLogin));
    // Hidden in a tray that is not there could not be opened again.
    if (settings_.trayAvailable == std::optional<bool>(true)) {
        layout->addWidget(addRow(
            "start_hidden", tr("Start hidden in the tray"),
            tr("When TARVO opens at login, it waits in the tray without opening its window."),
            settings_.startHidden, &DesktopSettings::startHidden,
            &DesktopSettings::setStartHidden));
    }

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("tarvo.settings.desktop.problem"));
    problem_->setWordWrap(true);
    setTextRole(problem_, TarvoTextRole::bodySmall);
    problem_->hide();
    layout->addWidget(problem_);
}

// `field` and `action` must belong to the same setting: the handler calls the one and, if it
// succeeds, writes the other. Both are looked up in settings_ at the time of the toggle.
QWidget* DesktopSettingsSection::addRow(const char* id, const QString& title,
                                        const QString& subtitle, bool checked,
                                        bool DesktopSettings::*field,
                                        std::function<bool(bool)> DesktopSettings::*action) {
    auto* toggle = new SettingSwitch(title, subtitle, this);
    toggle->setObjectName(QString::fromLatin1(id));
    // Set before the connection is made, so that showing the stored value does not run the action.
    // The handler also needs problem_, which the constructor creates only after the rows.
    toggle->setChecked(checked);
    connect(toggle, &QCheckBox::toggled, this, [this, toggle, field, action](bool on) {
        const auto& change = settings_.*action;
        if (!change || !change(on)) {
            // Without the blocker, turning the switch back would send toggled again: a refused
            // "on" would go on to ask the action for "off".
            const QSignalBlocker block(toggle);
            toggle->setChecked(!on);
            problem_->setText(kNotSaved);
            problem_->show();
            return;
        }
        // Stored only after the action agreed, so settings() never reports a refused value.
        settings_.*field = on;
        problem_->hide();
    });
    return toggle;
}

} // namespace tarvo
