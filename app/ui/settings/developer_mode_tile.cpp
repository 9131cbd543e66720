/*
 * Draws a card with a switch for developer mode, whose state lives in TarvoConfig and not in the
 * tile. A click runs toggle(), which writes the flipped value to TarvoConfig and then tells the
 * owner. The switch, icon and subtitle are set in refresh(), which runs at construction, when the
 * setting changes and when the look changes.
 */
#include "developer_mode_tile.h"

#include "config/tarvo_config.h"
#include "platform/preferences/preference_store.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_text_style.h"
#include "ui/tarvo_icon.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvo {

DeveloperModeTile::DeveloperModeTile(DaypartController* daypart, platform::PreferenceStore* store,
                                     std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent)
    , daypart_(daypart)
    , store_(store)
    , onChanged_(std::move(onChanged)) {
    // daypart_ and store_ are QPointers, since the tile does not own them: each turns null if its
    // object is destroyed before the tile.
    setObjectName(QStringLiteral("tarvo.home.developer_mode"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    icon_ = new QLabel(this);
    row->addWidget(icon_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title =
        new QLabel(QCoreApplication::translate("tarvo::DeveloperModeTile", "Developer mode"), this);
    setTextRole(title, TarvoTextRole::titleMedium);
    subtitle_ = new QLabel(this);
    subtitle_->setObjectName(QStringLiteral("subtitle"));
    texts->addWidget(title);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    switch_ = new QCheckBox(this);
    switch_->setAccessibleName(
        QCoreApplication::translate("tarvo::DeveloperModeTile", "Developer mode"));
    switch_->setToolTip(
        QCoreApplication::translate("tarvo::DeveloperModeTile", "Use the local development stack"));
    row->addWidget(switch_);
    // The handler ignores the box's own state. It listens to clicked rather than toggled because
    // refresh() calls setChecked(), which would otherwise flip the setting again.
    connect(switch_, &QCheckBox::clicked, this, [this] { toggle(); });
    connect(&TarvoConfig::developerMode(), &DeveloperModeValue::changed, this,
            &DeveloperModeTile::refresh);
    if (daypart_)
        connect(daypart_, &DaypartController::lookChanged, this, &DeveloperModeTile::refresh);
    refresh();
}

QString DeveloperModeTile::subtitle() const {
    return TarvoConfig::isDeveloperMode()
               ? tr("Local Caddy · %1").arg(TarvoConfig::developerApexHost())
               : tr("Production · %1").arg(TarvoConfig::productionApexHost());
}

// The new value is the opposite of the stored setting, not of the check box, so a direct call
// works the same as a click. The owner's callback comes last and can already rely on the setting
// having been passed to TarvoConfig.
void DeveloperModeTile::toggle() {
    const bool on = !TarvoConfig::isDeveloperMode();
    TarvoConfig::setDeveloperMode(on, store_);
    if (onChanged_)
        onChanged_(on);
}

// Icon and subtitle colours are baked into a pixmap and a style sheet, so they have to be made
// again for each new palette; update() does the same for the card that paintEvent() draws.
void DeveloperModeTile::refresh() {
    const TarvoPalette& palette = tarvoPalette(daypart_);
    const bool on = TarvoConfig::isDeveloperMode();
    switch_->setChecked(on);
    icon_->setPixmap(
        tarvoIcon(on ? TarvoIconKind::flask : TarvoIconKind::globe, color(palette.accent), 22)
            .pixmap(22, 22));
    subtitle_->setText(subtitle());
    subtitle_->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px;").arg(color(palette.inkMuted).name()));
    update();
}

void DeveloperModeTile::paintEvent(QPaintEvent*) {
    const TarvoPalette& palette = tarvoPalette(daypart_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color(palette.hairline), 1));
    p.setBrush(color(palette.surface));
    // A pen 1 wide is centred on the outline, so the half-pixel inset keeps it inside the widget:
    // at a width of 200 the edges lie at 0.5 and 199.5, and the line covers 0 to 1 and 199 to 200.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

} // namespace tarvo
