/*
 * Builds a bar with a message and two buttons, and ties its visibility to whether there is a
 * message. setMessage() updates the stored message, the label and the visibility together, and the
 * constructor ends by calling it with nullopt, so the bar starts hidden. A click only runs the
 * callback it was given; the bar stays up until setMessage() is called with nullopt.
 */
#include "update_banner.h"

#include "theme/daypart_controller.h"
#include "theme/section_heading.h"
#include "theme/tarvo_palette.h"
#include "theme/tarvo_theme.h"
#include "ui/outside_text.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tarvo {

UpdateBanner::UpdateBanner(std::function<void()> onLater, std::function<void()> onUpdate,
                           DaypartController* daypart, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("tarvo.updateBanner"));
    // A QWidget subclass paints a stylesheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    const TarvoPalette& palette = tarvoPalette(daypart);
    // The id selector keeps the background and border off the child widgets. The dot in the name
    // is escaped, as a bare one would start a class selector.
    setStyleSheet(
        QStringLiteral("#tarvo\\.updateBanner { background: %1; border-bottom: 1px solid "
                       "%2; }")
            .arg(cssColor(color(palette.surfaceRaised)), cssColor(color(palette.hairline))));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 6, 12, 6);
    layout->setSpacing(8);
    text_ = sectionHeading(QString(), this, TarvoTextRole::labelLarge);
    text_->setObjectName(QStringLiteral("tarvo.updateBanner.text"));
    text_->setWordWrap(true);
    layout->addWidget(text_, 1);
    later_ = new QPushButton(QCoreApplication::translate("tarvo::UpdateBanner", "Later"), this);
    later_->setObjectName(QStringLiteral("tarvo.updateBanner.later"));
    setButtonKind(later_, TarvoButtonKind::text);
    connect(later_, &QPushButton::clicked, this, [onLater] {
        if (onLater)
            onLater();
    });
    layout->addWidget(later_);
    update_ = new QPushButton(QCoreApplication::translate("tarvo::UpdateBanner", "Update"), this);
    update_->setObjectName(QStringLiteral("tarvo.updateBanner.update"));
    setButtonKind(update_, TarvoButtonKind::filled);
    connect(update_, &QPushButton::clicked, this, [onUpdate] {
        if (onUpdate)
            onUpdate();
    });
    layout->addWidget(update_);
    setMessage(std::nullopt);
}

void UpdateBanner::setMessage(const std::optional<QString>& message) {
    message_ = message;
    // The version comes from the manifest: shown as text, unable to reorder the line.
    text_->setText(withoutDirectionControls(message.value_or(QString())));
    // An empty string still counts as a message and shows the bar; nullopt is what hides it.
    setVisible(message.has_value());
}

} // namespace tarvo
