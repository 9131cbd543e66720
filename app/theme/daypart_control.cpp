/*
 * Draws a caption, a pill of chips and a status line, and turns clicks and arrow keys into a
 * preference. Input only calls the controller; the picker moves when the controller's `changed`
 * signal comes back to onChanged, which tells screen readers and slides the highlight. Painting
 * and hit testing share the same rectangles, computed from font metrics at each call, so what is
 * drawn and what reacts stay aligned. The order of kDaypartPreferences is the order of the chips.
 */
#include "theme/daypart_control.h"

#include "theme/accessible_controls.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_text_style.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

constexpr int kChipCount = static_cast<int>(kDaypartPreferences.size());
constexpr int kChipHeight = 28;
constexpr int kChipPadH = 12;
constexpr int kPillInset = 3;
constexpr int kLineGap = 8;

// Sizes are in pixels, like the chip constants above, so the text keeps its proportion to the
// fixed chip height.
QFont textFont(int pixelSize, int weight, qreal spacing = 0) {
    QFont f;
    f.setFamilies(tarvoFontFamilies());
    f.setPixelSize(pixelSize);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

QFont captionFont() {
    return textFont(11, 600, 0.8);
}
QFont chipFont() {
    return textFont(12, 600);
}
QFont statusFont() {
    return textFont(12, 400);
}

} // namespace

TarvoDaypartControl::TarvoDaypartControl(DaypartController* controller, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , highlight_(new QVariantAnimation(this)) {
    setAccessibleName(QCoreApplication::translate("tarvo::DaypartControl", "Atmosphere"));
    // With no controller the constructor stops here: no signal is connected and the widget takes
    // no focus. The other methods check controller_ for the same reason.
    if (!controller) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        setFixedSize(0, 0);
        hide();
        return;
    }
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, and the hover colour would
    // not follow the pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    highlight_->setDuration(kHighlightMs);
    highlight_->setEasingCurve(QEasingCurve::OutCubic);
    connect(highlight_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        highlightAt_ = v.toReal();
        update();
    });
    // The highlight starts on the chosen chip without sliding. Recording what is shown keeps the
    // first tick from being announced as a change.
    highlightAt_ = selectedIndex();
    shownPreference_ = controller->preference();
    shownDaypart_ = controller->daypart();
    connect(controller, &DaypartController::changed, this, &TarvoDaypartControl::onChanged);
    setAccessibleDescription(statusText());
    useAccessibleControls();
}

QString TarvoDaypartControl::valueText() const {
    return controller_ ? chipText(controller_->preference()) : QString();
}

QString TarvoDaypartControl::chipText(DaypartPreference preference) {
    switch (preference) {
    case DaypartPreference::morning:
        return tr("AM");
    case DaypartPreference::midday:
        return tr("Noon");
    case DaypartPreference::afternoon:
        return tr("PM");
    case DaypartPreference::night:
        return tr("Eve");
    case DaypartPreference::auto_:
        break;
    }
    return tr("Auto");
}

QString TarvoDaypartControl::statusText() const {
    if (!controller_)
        return {};
    // meta() returns by value; binding it to a const reference keeps that temporary alive to the
    // end of the function.
    const DaypartMeta& meta = controller_->meta();
    return meta.label + QStringLiteral(" · ") + meta.hours;
}

void TarvoDaypartControl::choose(DaypartPreference preference) {
    // Choosing the chip already selected stores it again, as any tap does.
    if (controller_)
        controller_->setPreference(preference);
}

int TarvoDaypartControl::selectedIndex() const {
    if (!controller_)
        return 0;
    const auto it = std::find(kDaypartPreferences.begin(), kDaypartPreferences.end(),
                              controller_->preference());
    // The array holds each preference once, so the search finds a match: `auto_` gives 0, night
    // gives 4.
    return static_cast<int>(it - kDaypartPreferences.begin());
}

void TarvoDaypartControl::onChanged() {
    // The controller emits on every tick, so most calls end here. A day part that turns under
    // `auto_` passes, since the status line changes though the chip does not.
    if (!controller_ ||
        (controller_->preference() == shownPreference_ && controller_->daypart() == shownDaypart_))
        return;
    shownPreference_ = controller_->preference();
    shownDaypart_ = controller_->daypart();
    const int target = selectedIndex();
    setAccessibleDescription(statusText());
    QAccessibleValueChangeEvent valueChanged(this, valueText());
    QAccessible::updateAccessibility(&valueChanged);
    // An animation already heading for this chip is left to run, so a second change on the way
    // does not restart its 180 ms.
    if (std::abs(highlightAt_ - target) > 1e-6 &&
        (highlight_->state() != QAbstractAnimation::Running ||
         highlight_->endValue().toInt() != target)) {
        highlight_->stop();
        // Starting from the present position avoids a jump: a choice of chip 3 made while the
        // highlight is at 1.4 slides from 1.4 to 3.
        highlight_->setStartValue(highlightAt_);
        highlight_->setEndValue(static_cast<qreal>(target));
        highlight_->start();
    }
    update();
}

// Every chip gets the width of the widest text, so positions are plain multiples of one width. If
// the widest text takes 30 px, a chip is 30 + 2 * 12 = 54 px and the pill 5 * 54 + 2 * 3 = 276 px.
int TarvoDaypartControl::chipWidth() const {
    const QFontMetrics fm(chipFont());
    int widest = 0;
    for (const DaypartPreference p : kDaypartPreferences)
        widest = std::max(widest, fm.horizontalAdvance(chipText(p)));
    return widest + 2 * kChipPadH;
}

QSize TarvoDaypartControl::sizeHint() const {
    if (!controller_)
        return {0, 0};
    const int pillWidth = kChipCount * chipWidth() + 2 * kPillInset;
    // Measured on the afternoon's line whichever day part is current, so the hint does not change
    // as the day goes on.
    const int statusWidth =
        QFontMetrics(statusFont())
            .horizontalAdvance(daypartMeta(DaypartId::afternoon).label + QStringLiteral(" · ") +
                               daypartMeta(DaypartId::afternoon).hours);
    // Must add up the same rows as paintEvent draws. With a caption 14 px high and a status line
    // of 15 px: 14 + 8 + 28 + 6 + 8 + 15 = 79.
    const int height = QFontMetrics(captionFont()).height() + kLineGap + kChipHeight +
                       2 * kPillInset + kLineGap + QFontMetrics(statusFont()).height();
    return {std::max(pillWidth, statusWidth), height};
}

QRectF TarvoDaypartControl::pillRect() const {
    const int top = QFontMetrics(captionFont()).height() + kLineGap;
    return QRectF(0, top, kChipCount * chipWidth() + 2 * kPillInset, kChipHeight + 2 * kPillInset);
}

QRectF TarvoDaypartControl::chipRect(int index) const {
    const QRectF pill = pillRect();
    // With chips 54 px wide, chip 2 starts at 3 + 2 * 54 = 111.
    return QRectF(pill.left() + kPillInset + index * chipWidth(), pill.top() + kPillInset,
                  chipWidth(), kChipHeight);
}

int TarvoDaypartControl::chipAt(QPointF pos) const {
    for (int i = 0; i < kChipCount; ++i) {
        // QRectF counts its edges as inside, so a point on the border between two chips goes to
        // the left one, which is tested first. The inset around the chips belongs to none.
        if (chipRect(i).contains(pos))
            return i;
    }
    return -1;
}

void TarvoDaypartControl::paintEvent(QPaintEvent*) {
    if (!controller_)
        return;
    const TarvoPalette& p = controller_->palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QFontMetricsF captionMetrics(captionFont());
    painter.setFont(captionFont());
    painter.setPen(color(p.inkMuted));
    // Drawing at a point places the baseline there, so the ascent is added to keep the text below
    // the top edge.
    painter.drawText(QPointF(0, captionMetrics.ascent()), tr("Atmosphere"));

    // A pen is centred on its path; moving in by half a pixel puts the 1 px outline on whole
    // pixels and inside the widget.
    const QRectF pill = pillRect().adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(keyboardFocus_ ? QPen(color(p.accent), 2) : QPen(color(p.hairline), 1));
    painter.setBrush(color(p.surface));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

    QRectF lit = chipRect(0);
    // highlightAt_ may be fractional: at 1.5 with 54 px chips the highlight lies 81 px right of
    // the first chip, half over chip 1 and half over chip 2.
    lit.moveLeft(chipRect(0).left() + highlightAt_ * chipWidth());
    painter.setPen(Qt::NoPen);
    painter.setBrush(color(p.ink));
    painter.drawRoundedRect(lit, lit.height() / 2, lit.height() / 2);

    painter.setFont(chipFont());
    const int selected = selectedIndex();
    for (int i = 0; i < kChipCount; ++i) {
        const QRectF chip = chipRect(i);
        // The text flips to canvas as the highlight passes under it.
        const qreal cover = std::clamp(1 - std::abs(highlightAt_ - i), 0.0, 1.0);
        QColor text = i == hovered_ && i != selected ? color(p.ink) : color(p.inkMuted);
        // Cover is 1 on the chip under the highlight and 0 from one chip away. At 1.25, chip 1 has
        // 0.75, chip 2 has 0.25 and the rest none, so each colour channel moves that share of the
        // way to canvas.
        if (cover > 0) {
            const QColor canvas = color(p.canvas);
            text = QColor::fromRgbF(text.redF() + (canvas.redF() - text.redF()) * cover,
                                    text.greenF() + (canvas.greenF() - text.greenF()) * cover,
                                    text.blueF() + (canvas.blueF() - text.blueF()) * cover);
        }
        painter.setPen(text);
        painter.drawText(chip, Qt::AlignCenter, chipText(kDaypartPreferences[i]));
    }

    const QFontMetricsF statusMetrics(statusFont());
    painter.setFont(statusFont());
    painter.setPen(color(p.inkFaint));
    painter.drawText(QPointF(kPillInset, pillRect().bottom() + kLineGap + statusMetrics.ascent()),
                     statusText());
}

// The choice is made on press, not release. Other buttons and presses outside the chips go to the
// base class, which lets the parent have them.
void TarvoDaypartControl::mousePressEvent(QMouseEvent* event) {
    const int chip = chipAt(event->position());
    if (event->button() == Qt::LeftButton && chip >= 0)
        choose(kDaypartPreferences[chip]);
    else
        QWidget::mousePressEvent(event);
}

void TarvoDaypartControl::mouseMoveEvent(QMouseEvent* event) {
    const int chip = chipAt(event->position());
    // Moves within one chip change nothing, so they cause no repaint.
    if (chip != hovered_) {
        hovered_ = chip;
        setCursor(chip >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void TarvoDaypartControl::leaveEvent(QEvent* event) {
    // No move event follows once the pointer is outside, so the hover must be cleared here or the
    // last chip would stay lit.
    hovered_ = -1;
    update();
    QWidget::leaveEvent(event);
}

// Arrow keys choose the neighbouring chip at once and do not wrap. At either end the key is still
// consumed, so it does not reach the parent.
void TarvoDaypartControl::keyPressEvent(QKeyEvent* event) {
    const int selected = selectedIndex();
    switch (event->key()) {
    case Qt::Key_Left:
        if (selected > 0)
            choose(kDaypartPreferences[selected - 1]);
        return;
    case Qt::Key_Right:
        if (selected < kChipCount - 1)
            choose(kDaypartPreferences[selected + 1]);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TarvoDaypartControl::focusInEvent(QFocusEvent* event) {
    // The accent ring is for keyboard users: focus gained by a click, which StrongFocus also
    // allows, leaves the plain outline.
    keyboardFocus_ =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void TarvoDaypartControl::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    update();
    QWidget::focusOutEvent(event);
}

} // namespace tarvo
