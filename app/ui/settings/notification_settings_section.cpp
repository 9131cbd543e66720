/*
 * Lays out an enable button, a hidden problem line, a switch for each alert setting and the parts
 * the owner supplies, then fills the button and switches from the owner's state. A toggled switch
 * or a permission answer becomes a Changes value that request() hands to the owner; once it is
 * saved, refresh() reads the state back, so the widgets follow what was kept, not what was
 * clicked. Setting a switch from code blocks its signals, or it would go out as a new change.
 * enableNotifications() is a coroutine that the section may not outlive, so it checks for that
 * after its wait.
 */
#include "ui/settings/notification_settings_section.h"

#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"
#include "ui/settings/setting_switch.h"
#include "ui/tarvo_icon.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

namespace {

QString kDenied() {
    return QCoreApplication::translate("tarvo::NotificationSettingsSection",
                                       "Notifications are not available: %1.");
}
QString kDeniedPlain() {
    return QCoreApplication::translate("tarvo::NotificationSettingsSection",
                                       "Notifications were not allowed.");
}

// Ties one switch to its setting: `field` is read to show the value and `change` is written to ask
// for a new one. Both must name the same setting, or the switch would show one value and save
// another.
struct SwitchRow {
    const char* id;
    QString title;
    QString subtitle;
    bool OnboardingState::*field;
    std::optional<bool> OnboardingState::Changes::*change;
};

} // namespace

NotificationSettingsSection::NotificationSettingsSection(Config config, QWidget* parent)
    : QWidget(parent)
    , config_(std::move(config)) {
    setObjectName(QStringLiteral("tarvo.notifications.page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    QWidget* body = this;

    auto* intro =
        new QLabel(QCoreApplication::translate("tarvo::NotificationSettingsSection",
                                               "Escalations (^handle) are louder than soft "
                                               "@mentions: push, login popup, and optional email."),
                   body);
    intro->setObjectName(QStringLiteral("tarvo.notifications.intro"));
    intro->setWordWrap(true);
    setTextRole(intro, TarvoTextRole::bodyLarge);
    layout->addWidget(intro);

    enable_ = new QPushButton(
        tarvoIcon(TarvoIconKind::bell, palette().color(QPalette::Window)),
        QCoreApplication::translate("tarvo::NotificationSettingsSection", "Enable notifications"),
        body);
    enable_->setObjectName(QStringLiteral("tarvo.notifications.enable"));
    setButtonKind(enable_, TarvoButtonKind::filled);
    connect(enable_, &QPushButton::clicked, this, [this] { enableNotifications(); });
    layout->addWidget(enable_, 0, Qt::AlignLeft);

    problem_ = new QLabel(body);
    problem_->setObjectName(QStringLiteral("tarvo.notifications.problem"));
    problem_->setWordWrap(true);
    setTextRole(problem_, TarvoTextRole::bodySmall);
    problem_->hide();
    layout->addWidget(problem_);

    const SwitchRow rows[] = {
        {"push_esc",
         QCoreApplication::translate("tarvo::NotificationSettingsSection",
                                     "Push on escalations (^)"),
         QCoreApplication::translate("tarvo::NotificationSettingsSection",
                                     "High-priority channel — always recommended"),
         &OnboardingState::pushEscalations, &OnboardingState::Changes::pushEscalations},
        {"push_soft",
         QCoreApplication::translate("tarvo::NotificationSettingsSection",
                                     "Push on soft mentions (@)"),
         QCoreApplication::translate("tarvo::NotificationSettingsSection",
                                     "Optional — can stay quiet"),
         &OnboardingState::pushSoftMentions, &OnboardingState::Changes::pushSoftMentions},
        {"email_esc",
         QCoreApplication::translate("tarvo::NotificationSettingsSection", "Email on escalations"),
         QCoreApplication::translate("tarvo::NotificationSettingsSection",
                                     "Via SendGrid Extension when connected"),
         &OnboardingState::emailEscalations, &OnboardingState::Changes::emailEscalations},
    };
    for (const SwitchRow& row : rows) {
        auto* toggle = new SettingSwitch(row.title, row.subtitle, body);
        toggle->setObjectName(QString::fromLatin1(row.id));
        toggles_.append({toggle, row.field});
        // Copied out, because `row` refers to a local array that is gone by the time the switch is
        // toggled.
        const auto change = row.change;
        connect(toggle, &QCheckBox::toggled, this, [this, toggle, change](bool on) {
            OnboardingState::Changes changes;
            changes.*change = on;
            // On failure the switch goes back: turned on but not saved, it is set to off again.
            // With its signals blocked, that step does not ask the owner a second time.
            if (!request(changes)) {
                const QSignalBlocker block(toggle);
                toggle->setChecked(!on);
            }
        });
        layout->addWidget(toggle);
    }

    for (const auto& part : std::as_const(config_.parts)) {
        // An empty function, or one that returns null, adds nothing to the layout.
        if (QWidget* widget = part ? part(body) : nullptr)
            layout->addWidget(widget);
    }
    refresh();
}

OnboardingState NotificationSettingsSection::current() const {
    return config_.state ? config_.state() : OnboardingState{};
}

bool NotificationSettingsSection::request(const OnboardingState::Changes& changes) {
    // With no change function there is nowhere to save, so this counts as a failed save.
    if (!config_.change || !config_.change(changes)) {
        problem_->setText(tr("The setting could not be saved; it is unchanged."));
        problem_->show();
        return false;
    }
    refresh();
    return true;
}

void NotificationSettingsSection::refresh() {
    const OnboardingState state = current();
    enable_->setVisible(!state.notificationPermissionGranted);
    enable_->setEnabled(!asking_);
    for (const auto& [toggle, field] : std::as_const(toggles_)) {
        // Without the block, a value that changed elsewhere would fire toggled and be sent back to
        // the owner as a user's change.
        const QSignalBlocker block(toggle);
        toggle->setChecked(state.*field);
    }
}

QCoro::Task<> NotificationSettingsSection::enableNotifications() {
    // A second call while the first still waits for an answer does nothing.
    if (asking_ || !config_.onRequestPermission)
        co_return;
    // The section may be deleted while the request waits; after the co_await no member may be
    // touched until this pointer has been checked.
    const QPointer<NotificationSettingsSection> self(this);
    asking_ = true;
    refresh();
    const bool granted = co_await config_.onRequestPermission();
    if (!self)
        co_return;
    // Must come before request(): its refresh() enables the button from this flag.
    asking_ = false;
    // A refusal is saved too, so the owner knows the question was asked.
    if (!request({.askedNotificationPermission = true, .notificationPermissionGranted = granted}))
        co_return;
    if (granted) {
        problem_->hide();
        co_return;
    }
    const QString why = config_.permissionProblem ? config_.permissionProblem() : QString();
    // A reason such as "no service" gives "Notifications are not available: no service."; without
    // one the plain sentence is used.
    problem_->setText(why.isEmpty() ? kDeniedPlain() : kDenied().arg(why));
    problem_->show();
}

} // namespace tarvo
