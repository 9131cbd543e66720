/*
 * Places a content widget in a painted card inside a scroll area, with a footer under it and the
 * day-part control floating above. The constructor builds the tree once; relayout() then sets what
 * depends on the window width, first at the end of the constructor and again on each resize. The
 * control is in no layout, so relayout() must position it by hand and keep the card clear of it.
 */
#include "tarvo_auth_shell.h"

#include "theme/daypart_control.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_atmosphere.h"
#include "theme/tarvo_text_style.h"
#include "ui/transparent_scroll_area.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvo {

namespace {

// The card: surface with a hairline border and a soft shadow, painted from the palette.
class AuthCard : public QWidget {
public:
    AuthCard(DaypartController* daypart, QWidget* parent)
        : QWidget(parent)
        , daypart_(daypart) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const TarvoPalette& palette = tarvoPalette(daypart_);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset leaves room for the shadow, as a widget cannot paint outside its own
        // rectangle. The largest shadow layer reaches 5 past the card at the sides and 7 at the
        // bottom, within the 6 and 8 kept free.
        const QRectF r = QRectF(rect()).adjusted(6, 6, -6, -8);
        // Six faint layers, each 1 wider on every side and shifted down by 2, add up to a soft
        // edge: darkest near the card, where all overlap. The surface is painted last and covers
        // their middle.
        for (int i = 0; i < 6; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(0xFF000000, palette.isDark() ? 0.05 : 0.02));
            p.drawRoundedRect(r.adjusted(-i, -i + 2, i, i + 2), 22 + i, 22 + i);
        }
        p.setPen(QPen(color(palette.hairline), 1));
        p.setBrush(color(palette.surface));
        p.drawRoundedRect(r, 22, 22);
    }

private:
    QPointer<DaypartController> daypart_;
};

} // namespace

TarvoAuthShell::TarvoAuthShell(QWidget* content, const QString& footer, DaypartController* daypart,
                               QWidget* parent)
    : QWidget(parent)
    , daypart_(daypart) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* atmosphere = new TarvoAtmosphere(daypart, this);
    outer->addWidget(atmosphere);

    scroll_ = transparentScrollArea();
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setAlignment(Qt::AlignHCenter);
    columnLayout->addStretch(1);
    card_ = new AuthCard(daypart, column);
    card_->setObjectName(QStringLiteral("tarvo.auth.card"));
    card_->setMaximumWidth(maxCardWidth);
    card_->setMinimumWidth(280);
    // Never squeezed below what its wrapped texts need: a short window scrolls instead.
    card_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* cardLayout = new QVBoxLayout(card_);
    cardLayout->setContentsMargins(38, 36, 38, 36);
    cardLayout->addWidget(content);
    columnLayout->addWidget(card_, 0, Qt::AlignHCenter);
    footer_ = new QLabel(footer, column);
    footer_->setObjectName(QStringLiteral("tarvo.auth.footer"));
    footer_->setAlignment(Qt::AlignCenter);
    setTextRole(footer_, TarvoTextRole::bodySmall);
    columnLayout->addSpacing(14);
    columnLayout->addWidget(footer_, 0, Qt::AlignHCenter);
    columnLayout->addStretch(1);
    // The column already has its layout here, as QScrollArea::setWidget() requires; a layout added
    // later would leave the column invisible.
    scroll_->setWidget(column);
    atmosphere->setChild(scroll_);

    control_ = new TarvoDaypartControl(daypart, this);
    control_->setObjectName(QStringLiteral("tarvo.auth.daypart"));
    relayout();
}

bool TarvoAuthShell::showsDaypartControl() const {
    // Asks for the explicit hidden flag rather than isVisible(), so the answer is right before the
    // window is shown too.
    return !control_->isHidden();
}

void TarvoAuthShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void TarvoAuthShell::relayout() {
    const bool wide = width() >= controlMinWindowWidth;
    control_->setVisible(wide && daypart_);
    const int margin = wide ? 48 : 16;
    int top = margin;
    if (wide) {
        const QSize hint = control_->sizeHint();
        const QRect control(width() - hint.width() - 24, 20, hint.width(), hint.height());
        control_->setGeometry(control);
        control_->raise();
        // Where the centred card would run under the control, the card starts below it.
        const int cardRight = (width() + qMin(maxCardWidth, width() - 2 * margin)) / 2;
        // At a width of 720 the card ends at (720 + 440) / 2 = 580. A control 150 wide and 32 high
        // starts at 546 and its bottom() is 51, so the top margin grows from 48 to 67.
        if (cardRight > control.left())
            top = qMax(top, control.bottom() + 16);
    }
    if (auto* layout = scroll_->widget() ? scroll_->widget()->layout() : nullptr)
        layout->setContentsMargins(margin, top, margin, margin);
}

} // namespace tarvo
