/*
 * Turns a check box into a full-width row: two labels inside it carry the title and help, and
 * paintEvent() draws the hover tint, focus ring, track and knob in place of the usual check box.
 * Checked state and toggling stay with QCheckBox. Size questions go to the layout, whose right
 * margin keeps the texts clear of the painted track, so the track's size and that margin must
 * change together.
 */
#include "ui/settings/setting_switch.h"

#include "theme/tarvo_text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tarvo {

namespace {

constexpr QSize kTrack(40, 22);
constexpr int kKnobInset = 3;
// Room on the right for the track, and round the texts for the focus ring.
constexpr int kTrackSpace = 56;
constexpr int kPadding = 10;

} // namespace

SettingSwitch::SettingSwitch(const QString& title, const QString& help, QWidget* parent)
    : QCheckBox(parent) {
    // The check box's own text stays empty, so assistive technology needs the name and description
    // set here.
    setAccessibleName(title);
    setAccessibleDescription(help);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Repaints the row when the pointer enters or leaves; the hover tint depends on it.
    setAttribute(Qt::WA_Hover);

    auto* layout = new QHBoxLayout(this);
    // The right margin is 10 + 56 = 66. The track takes 40 and ends 10 from the edge, which leaves
    // a gap of 16 beside the texts.
    layout->setContentsMargins(kPadding, kPadding - 2, kPadding + kTrackSpace, kPadding - 2);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QLabel(title, this);
    title_->setWordWrap(true);
    setTextRole(title_, TarvoTextRole::titleMedium);
    help_ = new QLabel(help, this);
    help_->setWordWrap(true);
    // A hidden label takes no room in the layout, so a row without help is just its title.
    help_->setVisible(!help.isEmpty());
    setTextRole(help_, TarvoTextRole::bodySmall);
    for (QLabel* label : {title_, help_}) {
        // The row answers every click; the texts are only painted on it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setTextFormat(Qt::PlainText);
        texts->addWidget(label);
    }
    layout->addLayout(texts, 1);
}

void SettingSwitch::setHelp(const QString& help) {
    help_->setText(help);
    help_->setVisible(!help.isEmpty());
    setAccessibleDescription(help);
}

QString SettingSwitch::help() const {
    return help_->text();
}

// QCheckBox would measure its own empty text; the layout knows the size of the labels.
QSize SettingSwitch::sizeHint() const {
    return layout()->totalSizeHint();
}

QSize SettingSwitch::minimumSizeHint() const {
    return layout()->totalMinimumSize();
}

// The texts wrap, so a narrower row needs more height.
bool SettingSwitch::hasHeightForWidth() const {
    return true;
}

int SettingSwitch::heightForWidth(int width) const {
    return layout()->totalHeightForWidth(width);
}

// QCheckBox takes clicks on its indicator and text only; this makes the whole row answer.
bool SettingSwitch::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void SettingSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const bool on = isChecked();
    const QColor accent = pal.color(QPalette::Highlight);
    const QColor ink =
        pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);

    // Inset by 1 because the 2 px ring is drawn centred on this line and would otherwise be cut at
    // the widget's edge.
    const QRectF row = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (underMouse() && isEnabled()) {
        QColor hover = ink;
        hover.setAlphaF(0.06);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(row, 10, 10);
    }
    // The focus ring: the accent, 2 px, round the whole row.
    if (hasFocus()) {
        painter.setPen(QPen(accent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(row, 10, 10);
    }

    const QRectF track(width() - kPadding - kTrack.width(), (height() - kTrack.height()) / 2.0,
                       kTrack.width(), kTrack.height());
    const qreal radius = track.height() / 2;
    if (on) {
        painter.setPen(Qt::NoPen);
        // A disabled switch that is on loses the accent and uses the disabled text colour.
        painter.setBrush(isEnabled() ? accent : ink);
    } else {
        // Off is an outline in the text colour, so the track stands out from any background.
        painter.setPen(QPen(ink, 1.5));
        painter.setBrush(Qt::NoBrush);
    }
    // The inset is half the 1.5 outline, which keeps the stroke inside the track's 40 by 22.
    painter.drawRoundedRect(track.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    // 22 - 2 * 3 = 16 across. In a row 300 wide the track runs from 250 to 290, so the knob starts
    // at 253 when off and at 271 when on.
    const qreal knob = track.height() - 2 * kKnobInset;
    const QPointF knobAt(on ? track.right() - kKnobInset - knob : track.left() + kKnobInset,
                         track.top() + kKnobInset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? pal.color(QPalette::HighlightedText) : ink);
    painter.drawEllipse(QRectF(knobAt, QSizeF(knob, knob)));
}

} // namespace tarvo
