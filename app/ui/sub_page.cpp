/*
 * Lays out a page as a title bar above a body and sends both ways out, the back button and Escape,
 * to the single onBack_ callback. The constructor fills the bar and leaves two layouts open to
 * derived classes: actions_ at the end of the bar, and layout_, where whatever is added lands
 * below the bar.
 */
#include "sub_page.h"

#include "theme/daypart_controller.h"
#include "theme/tarvo_brand_title.h"
#include "ui/tarvo_icon.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvo {

SubPage::SubPage(const QString& title, DaypartController* daypart, std::function<void()> onBack,
                 QWidget* parent)
    : QWidget(parent)
    , onBack_(std::move(onBack)) {
    const TarvoPalette& palette = tarvoPalette(daypart);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 10, 16, 10);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("tarvo.page.back"));
    back->setIcon(tarvoIcon(TarvoIconKind::back, color(palette.ink)));
    back->setToolTip(QCoreApplication::translate("tarvo::SubPage", "Back (Esc)"));
    back->setAccessibleName(QCoreApplication::translate("tarvo::SubPage", "Back"));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] {
        if (onBack_)
            onBack_();
    });
    barLayout->addWidget(back);
    // Stretch 1 gives the title the spare width, which pushes the actions to the far edge.
    barLayout->addWidget(new TarvoBrandTitle(title, daypart, bar), 1);
    actions_ = new QHBoxLayout;
    barLayout->addLayout(actions_);
    layout_->addWidget(bar);
    // Escape reaches the page from any control on it; the page itself is no Tab stop.
    setFocusPolicy(Qt::ClickFocus);
}

void SubPage::keyPressEvent(QKeyEvent* event) {
    // Without a callback Escape is treated like other keys and goes on to QWidget.
    if (event->key() == Qt::Key_Escape && onBack_) {
        onBack_();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tarvo
