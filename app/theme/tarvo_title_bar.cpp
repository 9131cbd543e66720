/*
 * Lays out one row: the title at index 0, a stretch, then the actions in the order they were
 * added. No colour is stored: painting and restyle() ask tarvoPalette() for the current one, and
 * lookChanged runs restyle() so that both the text label and the canvas follow the palette.
 */
#include "theme/tarvo_title_bar.h"

#include "theme/daypart_controller.h"
#include "theme/tarvo_text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace tarvo {

TarvoTitleBar::TarvoTitleBar(DaypartController* controller, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , row_(new QHBoxLayout(this)) {
    setFixedHeight(kHeight);
    row_->setContentsMargins(16, 0, 12, 0);
    row_->setSpacing(4);
    row_->addStretch(1);
    if (controller)
        connect(controller, &DaypartController::lookChanged, this, &TarvoTitleBar::restyle);
}

void TarvoTitleBar::setTitleWidget(QWidget* title) {
    if (title_ == title)
        return;
    // title_ and titleLabel_ are QPointers, so deleting the old title also clears titleLabel_ if
    // it was the text label, and restyle() then leaves a custom title alone.
    delete title_;
    title_ = title;
    if (title) {
        // Index 0 comes before the stretch that pushes the actions right.
        row_->insertWidget(0, title, 1);
    }
}

QLabel* TarvoTitleBar::setTitleText(const QString& text) {
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setFamilies(tarvoFontFamilies());
    f.setPixelSize(16);
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    label->setFont(f);
    setTitleWidget(label);
    titleLabel_ = label;
    restyle();
    return label;
}

void TarvoTitleBar::addActionWidget(QWidget* action) {
    if (!action)
        return;
    if (auto* button = qobject_cast<QToolButton*>(action))
        button->setIconSize(QSize(kIconSize, kIconSize));
    row_->addWidget(action, 0, Qt::AlignVCenter);
}

void TarvoTitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(tarvoPalette(controller_).canvas, 0.92));
}

void TarvoTitleBar::restyle() {
    if (titleLabel_) {
        titleLabel_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }")
                                       .arg(cssColor(color(tarvoPalette(controller_).ink))));
    }
    // The label's style sheet does not repaint the bar itself; update() makes paintEvent() fetch
    // the new canvas colour.
    update();
}

} // namespace tarvo
