/*
 * Shows the notification settings and asks for the desktop's permission to notify. The state
 * belongs to the owner: refresh() reads it through current(), and changes go out through
 * request(), which refreshes the page once they are accepted. The switches each send one changed
 * field, while enableNotifications() is a coroutine that waits for the permission answer and then
 * records it in the same way. asking_ marks that wait, so that a second request cannot start
 * during it.
 */
#include "notification_settings_page.h"

#include "theme/daypart_control.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_atmosphere.h"
#include "theme/tarvo_palette.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"
#include "ui/tarvo_icon.h"
#include "ui/transparent_scroll_area.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvo {

namespace {

const QString kDenied = QStringLiteral("Notifications are not available: %1.");
const QString kDeniedPlain = QStringLiteral("Notifications were not allowed.");

// Describes one switch. `field` is where refresh() reads its value and `change` is where a toggle
// writes it, so both must name the same setting.
struct SwitchRow {
    const char* id;
    QString title;
    QString subtitle;
    bool OnboardingState::*field;
    std::optional<bool> OnboardingState::Changes::*change;
};

} // namespace

NotificationSettingsPage::NotificationSettingsPage(Config config, DaypartController* daypart,
                                                   std::function<void()> onBack, QWidget* parent)
    : SubPage(QStringLiteral("Notifications"), daypart, std::move(onBack), parent)
    , config_(std::move(config)) {
    setObjectName(QStringLiteral("tarvo.notifications.page"));
    const TarvoPalette& palette = tarvoPalette(daypart);
    auto* atmosphere = new TarvoAtmosphere(daypart, this);
    QScrollArea* scroll = transparentScrollArea();
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(48, 28, 48, 32);
    layout->setSpacing(16);

    auto* intro = new QLabel(QStringLiteral("Escalations (^handle) are louder than soft "
                                            "@mentions: push, login popup, and optional email."),
                             body);
    intro->setObjectName(QStringLiteral("tarvo.notifications.intro"));
    intro->setWordWrap(true);
    setTextRole(intro, TarvoTextRole::bodyLarge);
    layout->addWidget(intro);

    enable_ = new QPushButton(tarvoIcon(TarvoIconKind::bell, color(palette.canvas)),
                              QStringLiteral("Enable notifications"), body);
    enable_->setObjectName(QStringLiteral("tarvo.notifications.enable"));
    setButtonKind(enable_, TarvoButtonKind::filled);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs to its end
    // without being held.
    connect(enable_, &QPushButton::clicked, this, [this] { enableNotifications(); });
    layout->addWidget(enable_, 0, Qt::AlignLeft);

    problem_ = new QLabel(body);
    problem_->setObjectName(QStringLiteral("tarvo.notifications.problem"));
    problem_->setWordWrap(true);
    setTextRole(problem_, TarvoTextRole::bodySmall);
    problem_->hide();
    layout->addWidget(problem_);

    const SwitchRow rows[] = {
        {"push_esc", QStringLiteral("Push on escalations (^)"),
         QStringLiteral("High-priority channel — always recommended"),
         &OnboardingState::pushEscalations, &OnboardingState::Changes::pushEscalations},
        {"push_soft", QStringLiteral("Push on soft mentions (@)"),
         QStringLiteral("Optional — can stay quiet"), &OnboardingState::pushSoftMentions,
         &OnboardingState::Changes::pushSoftMentions},
        {"email_esc", QStringLiteral("Email on escalations"),
         QStringLiteral("Via SendGrid Extension when connected"),
         &OnboardingState::emailEscalations, &OnboardingState::Changes::emailEscalations},
    };
    for (const SwitchRow& row : rows) {
        auto* line = new QWidget(body);
        auto* lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(0, 4, 0, 4);
        lineLayout->setSpacing(16);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new QLabel(row.title, line);
        title->setWordWrap(true);
        setTextRole(title, TarvoTextRole::titleMedium);
        auto* subtitle = new QLabel(row.subtitle, line);
        subtitle->setWordWrap(true);
        setTextRole(subtitle, TarvoTextRole::bodySmall);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        lineLayout->addLayout(texts, 1);
        auto* toggle = new QCheckBox(line);
        toggle->setObjectName(QString::fromLatin1(row.id));
        toggle->setAccessibleName(row.title);
        toggle->setAccessibleDescription(row.subtitle);
        // refresh() goes through this list, so a switch that is not added here would never show
        // the stored state.
        toggles_.append({toggle, row.field});
        // Copied because `rows` is gone by the time the handler runs; capturing `row` by reference
        // would leave it dangling.
        const auto change = row.change;
        connect(toggle, &QCheckBox::toggled, this, [this, toggle, change](bool on) {
            // Only this row's optional is given a value; the others keep their defaults, so one
            // toggle names one setting.
            OnboardingState::Changes changes;
            changes.*change = on;
            if (!request(changes)) {
                // The switch already shows the refused value. Turning it back with signals on
                // would send a second request, for the old value.
                const QSignalBlocker block(toggle);
                toggle->setChecked(!on);
            }
        });
        lineLayout->addWidget(toggle, 0, Qt::AlignVCenter);
        layout->addWidget(line);
    }

    // Both an empty function and one that returns null are skipped, so a section can decide not to
    // appear.
    for (const auto& section : std::as_const(config_.sections)) {
        if (QWidget* widget = section ? section(body) : nullptr)
            layout->addWidget(widget);
    }
    layout->addWidget(new TarvoDaypartControl(daypart, body));
    layout->addStretch(1);
    scroll->setWidget(body);
    atmosphere->setChild(scroll);
    pageLayout()->addWidget(atmosphere, 1);
    // The switches were connected without a value, so this first refresh fills them in and decides
    // whether the enable button is shown.
    refresh();
}

// Asks the owner each time instead of keeping a copy; without a getter the page shows a default
// state.
OnboardingState NotificationSettingsPage::current() const {
    return config_.state ? config_.state() : OnboardingState{};
}

// Returns whether the change was kept. A missing callback counts as a refusal. The page is
// refreshed only on success, so after a failure the caller has to put its own control back.
bool NotificationSettingsPage::request(const OnboardingState::Changes& changes) {
    if (!config_.change || !config_.change(changes)) {
        problem_->setText(tr("The setting could not be saved; it is unchanged."));
        problem_->show();
        return false;
    }
    refresh();
    return true;
}

void NotificationSettingsPage::refresh() {
    const OnboardingState state = current();
    enable_->setVisible(!state.notificationPermissionGranted);
    enable_->setEnabled(!asking_);
    for (const auto& [toggle, field] : std::as_const(toggles_)) {
        // refresh() also runs inside a switch's toggled handler, by way of request(). Unblocked, a
        // switch that changes here would send a request of its own.
        const QSignalBlocker block(toggle);
        toggle->setChecked(state.*field);
    }
}

QCoro::Task<> NotificationSettingsPage::enableNotifications() {
    if (asking_ || !config_.onRequestPermission)
        co_return;
    // The page can be destroyed while the coroutine waits, for example when the user goes back.
    // `self` lives in the coroutine's frame, so it can still be tested then, whereas members
    // cannot be touched.
    const QPointer<NotificationSettingsPage> self(this);
    // Set before refresh(), which disables the button according to it.
    asking_ = true;
    refresh();
    const bool granted = co_await config_.onRequestPermission();
    if (!self)
        co_return;
    // Cleared before request(), whose refresh() would otherwise leave the button disabled after a
    // refusal.
    asking_ = false;
    // A denial is recorded as well, as asked but not granted. If saving fails, leaving here keeps
    // request()'s message from being replaced by the one about permission.
    if (!request({.askedNotificationPermission = true, .notificationPermissionGranted = granted}))
        co_return;
    if (granted) {
        problem_->hide();
        co_return;
    }
    // With the reason "no service is running" the text becomes "Notifications are not available:
    // no service is running."; without a reason the plain sentence is used.
    const QString why = config_.permissionProblem ? config_.permissionProblem() : QString();
    problem_->setText(why.isEmpty() ? kDeniedPlain : kDenied.arg(why));
    problem_->show();
}

} // namespace tarvo
