#include "notification_settings_page.h"

#include "theme/daypart_controller.h"
#include "theme/tarvo_atmosphere.h"
#include "theme/tarvo_brand_title.h"
#include "theme/tarvo_text_style.h"
#include "ui/tarvo_icon.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvo {

NotificationSettingsPage::NotificationSettingsPage(
    OnboardingState state, platform::PreferenceStore* store, DaypartController* daypart,
    std::function<void(const OnboardingState&)> onChanged, std::function<void()> onBack,
    QWidget* parent)
    : QWidget(parent)
    , state_(std::move(state))
    , store_(store)
    , onChanged_(std::move(onChanged))
    , onBack_(std::move(onBack)) {
    const TarvoPalette& palette = tarvoPalette(daypart);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 10, 16, 10);
    auto* back = new QToolButton(bar);
    back->setIcon(tarvoIcon(TarvoIconKind::back, color(palette.ink)));
    back->setToolTip(QStringLiteral("Back (Esc)"));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] {
        if (onBack_)
            onBack_();
    });
    barLayout->addWidget(back);
    barLayout->addWidget(
        new TarvoBrandTitle(QStringLiteral("Notification settings"), daypart, bar));
    barLayout->addStretch(1);
    layout->addWidget(bar);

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
    layout->addWidget(atmosphere, 1);
}

void NotificationSettingsPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && onBack_) {
        onBack_();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tarvo
