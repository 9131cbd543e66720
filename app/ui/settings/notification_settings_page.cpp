#include "notification_settings_page.h"

#include "theme/daypart_controller.h"
#include "theme/tarvo_atmosphere.h"
#include "theme/tarvo_text_style.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tarvo {

NotificationSettingsPage::NotificationSettingsPage(
    OnboardingState state, platform::PreferenceStore* store, DaypartController* daypart,
    std::function<void(const OnboardingState&)> onChanged, std::function<void()> onBack,
    QWidget* parent)
    : SubPage(QStringLiteral("Notification settings"), daypart, std::move(onBack), parent)
    , state_(std::move(state))
    , store_(store)
    , onChanged_(std::move(onChanged)) {
    auto* atmosphere = new TarvoAtmosphere(daypart, this);
    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(48, 32, 48, 32);
    bodyLayout->setSpacing(14);
    const auto toggle = [&](const QString& id, const QString& text, bool value,
                            std::function<OnboardingState(bool)> change) {
        auto* box = new QCheckBox(text, body);
        box->setObjectName(id);
        box->setChecked(value);
        connect(box, &QCheckBox::toggled, this, [this, box, change](bool on) {
            const OnboardingState next = change(on);
            if (!store_ || !next.save(*store_)) {
                const QSignalBlocker block(box);
                box->setChecked(!on);
                return;
            }
            state_ = next;
            if (onChanged_)
                onChanged_(next);
        });
        bodyLayout->addWidget(box);
    };
    toggle(QStringLiteral("email_esc"), QStringLiteral("E-mail me escalations"),
           state_.emailEscalations,
           [this](bool on) { return state_.copyWith({.emailEscalations = on}); });
    toggle(QStringLiteral("push_soft"), QStringLiteral("Notify me of @mentions"),
           state_.pushSoftMentions,
           [this](bool on) { return state_.copyWith({.pushSoftMentions = on}); });
    toggle(QStringLiteral("push_esc"), QStringLiteral("Notify me of ^escalations"),
           state_.pushEscalations,
           [this](bool on) { return state_.copyWith({.pushEscalations = on}); });
    bodyLayout->addStretch(1);
    atmosphere->setChild(body);
    pageLayout()->addWidget(atmosphere, 1);
}

} // namespace tarvo
