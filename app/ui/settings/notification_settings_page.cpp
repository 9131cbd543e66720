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

const QString kNotSaved = QStringLiteral("The setting could not be saved; it is unchanged.");
const QString kDenied = QStringLiteral("Notifications are not available: %1.");
const QString kDeniedPlain = QStringLiteral("Notifications were not allowed.");

struct SwitchRow {
    const char* id;
    QString title;
    QString subtitle;
    bool OnboardingState::*field;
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
         &OnboardingState::pushEscalations},
        {"push_soft", QStringLiteral("Push on soft mentions (@)"),
         QStringLiteral("Optional — can stay quiet"), &OnboardingState::pushSoftMentions},
        {"email_esc", QStringLiteral("Email on escalations"),
         QStringLiteral("Via SendGrid Extension when connected"),
         &OnboardingState::emailEscalations},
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
        toggle->setChecked(config_.state.*row.field);
        const auto field = row.field;
        connect(toggle, &QCheckBox::toggled, this, [this, toggle, field](bool on) {
            OnboardingState next = config_.state;
            next.*field = on;
            if (!patch(next)) {
                const QSignalBlocker block(toggle);
                toggle->setChecked(!on);
            }
        });
        lineLayout->addWidget(toggle, 0, Qt::AlignVCenter);
        layout->addWidget(line);
    }

    for (const auto& section : std::as_const(config_.sections)) {
        if (QWidget* widget = section ? section(body) : nullptr)
            layout->addWidget(widget);
    }
    layout->addWidget(new TarvoDaypartControl(daypart, body));
    layout->addStretch(1);
    scroll->setWidget(body);
    atmosphere->setChild(scroll);
    pageLayout()->addWidget(atmosphere, 1);
    refresh();
}

bool NotificationSettingsPage::patch(const OnboardingState& next) {
    if (!config_.store || !next.save(*config_.store)) {
        problem_->setText(kNotSaved);
        problem_->show();
        return false;
    }
    config_.state = next;
    refresh();
    if (config_.onChanged)
        config_.onChanged(next);
    return true;
}

void NotificationSettingsPage::refresh() {
    enable_->setVisible(!config_.state.notificationPermissionGranted);
    enable_->setEnabled(!asking_);
}

QCoro::Task<> NotificationSettingsPage::enableNotifications() {
    if (asking_ || !config_.onRequestPermission)
        co_return;
    const QPointer<NotificationSettingsPage> self(this);
    asking_ = true;
    refresh();
    const bool granted = co_await config_.onRequestPermission();
    if (!self)
        co_return;
    asking_ = false;
    OnboardingState next = config_.state;
    next.askedNotificationPermission = true;
    next.notificationPermissionGranted = granted;
    if (!patch(next))
        co_return;
    if (granted) {
        problem_->hide();
        co_return;
    }
    const QString why = config_.permissionProblem ? config_.permissionProblem() : QString();
    problem_->setText(why.isEmpty() ? kDeniedPlain : kDenied.arg(why));
    problem_->show();
}

} // namespace tarvo
