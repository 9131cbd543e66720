/*
 * Floats a short message near the bottom of a window and fades it in and out. show makes the
 * widget a child of the window, and its constructor places it and starts both the fade and the
 * display timer. Timeout, mouse press and replacement all go through dismiss, which fades out and
 * lets the finished handler delete the widget. Measuring and painting share layOut, so the height
 * fits the lines that are drawn.
 */
#include "theme/tarvo_snack.h"

#include "theme/daypart_controller.h"
#include "theme/tarvo_text_style.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

constexpr int kPadH = 16;
constexpr int kPadV = 14;
constexpr qreal kRadius = 12;
constexpr qreal kLineHeight = 1.35;
constexpr int kTextSize = 14;
const char* const kObjectName = "tarvo.snack";

// Built apart from the widget's own font, so measuring and drawing cannot disagree about it.
QFont messageFont() {
    QFont f;
    f.setFamilies(tarvoFontFamilies());
    f.setPixelSize(kTextSize);
    return f;
}

// Lays the text out in lines `width` wide; each line is 1.35 x the size tall.
template <typename Fn> int layOut(const QString& text, qreal width, Fn&& eachLine) {
    QTextLayout layout(text, messageFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // 14 x 1.35 = 18.9 pixels a line.
    const qreal lineHeight = kTextSize * kLineHeight;
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // In a very narrow window the width passed in can be negative; 1 is the least a line gets.
        line.setLineWidth(std::max<qreal>(1, width));
        // Centre the glyphs inside the taller line.
        line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
        y += lineHeight;
    }
    layout.endLayout();
    // The callback runs after endLayout, when the lines are complete, and must not keep the
    // layout: it is gone when this function returns.
    eachLine(layout);
    // Rounded up so that the last line is not cut: two lines, 37.8, give 38.
    return static_cast<int>(std::ceil(y));
}

} // namespace

TarvoSnack* TarvoSnack::current(QWidget* context) {
    if (!context)
        return nullptr;
    QWidget* host = context->window();
    const auto snacks = host->findChildren<TarvoSnack*>(QString::fromLatin1(kObjectName),
                                                        Qt::FindDirectChildrenOnly);
    for (TarvoSnack* snack : snacks) {
        // A snack that is fading out no longer counts as current, though it is still a child of
        // the window.
        if (!snack->dismissing_)
            return snack;
    }
    return nullptr;
}

TarvoSnack* TarvoSnack::show(QWidget* context, const QString& message,
                             DaypartController* controller) {
    if (!context || !context->window())
        return nullptr;
    // The old one fades out while the new one fades in above it.
    if (TarvoSnack* old = current(context))
        old->dismiss();
    return new TarvoSnack(context->window(), message, controller);
}

TarvoSnack::TarvoSnack(QWidget* host, const QString& message, DaypartController* controller)
    : QWidget(host)
    , message_(message)
    , controller_(controller)
    , fade_(new QVariantAnimation(this)) {
    setObjectName(QString::fromLatin1(kObjectName));
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(message);
    setCursor(Qt::PointingHandCursor);

    fade_->setDuration(kFadeMs);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        opacity_ = v.toReal();
        update();
    });
    // Both fades end here; only the one started by dismiss deletes the snack. deleteLater is used
    // because the signal comes from a child that is still running its own code.
    connect(fade_, &QVariantAnimation::finished, this, [this] {
        if (dismissing_)
            deleteLater();
    });
    if (controller)
        connect(controller, &DaypartController::lookChanged, this,
                qOverload<>(&TarvoSnack::update));

    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TarvoSnack::dismiss);

    // The window's resizes are seen through this filter; Qt drops it when the snack is destroyed.
    host->installEventFilter(this);
    place();
    // Qualified because the static show of this class hides the inherited one.
    QWidget::show();
    raise();
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    fade_->start();
    // The time on display includes the fade-in.
    timer_.start(kDisplayMs);
}

void TarvoSnack::dismiss() {
    if (dismissing_)
        return;
    // Set before anything else, so a second call returns early instead of restarting the fade.
    dismissing_ = true;
    timer_.stop();
    fade_->stop();
    // Starts from the opacity reached so far: dismissed at 0.4 during the fade-in, it goes down
    // from 0.4 without a jump.
    fade_->setStartValue(opacity_);
    fade_->setEndValue(0.0);
    fade_->start();
}

QSize TarvoSnack::sizeHint() const {
    const QWidget* host = parentWidget();
    // A window 400 wide gives 368, one 800 wide is capped at 560, and one narrower than both
    // margins gives 0.
    const int room = host ? host->width() - 2 * kMargin : kMaxWidth;
    const int width = std::clamp(room, 0, kMaxWidth);
    return {width, textHeightFor(width - 2 * kPadH) + 2 * kPadV};
}

int TarvoSnack::textHeightFor(int textWidth) const {
    return layOut(message_, textWidth, [](QTextLayout&) {});
}

void TarvoSnack::place() {
    const QWidget* host = parentWidget();
    if (!host)
        return;
    const QSize size = sizeHint();
    // Centred, kMargin above the bottom edge. One line in an 800 x 600 window is 19 + 28 = 47 tall
    // and lands at (120, 537).
    setGeometry((host->width() - size.width()) / 2, host->height() - kMargin - size.height(),
                size.width(), size.height());
    raise();
}

QRectF TarvoSnack::textRect() const {
    return QRectF(rect()).adjusted(kPadH, kPadV, -kPadH, -kPadV);
}

void TarvoSnack::paintEvent(QPaintEvent*) {
    if (width() < 2 || height() < 2)
        return;
    const TarvoPalette& p = tarvoPalette(controller_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);

    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(shape, color(p.surfaceRaised));
    painter.setPen(QPen(color(p.hairline), 1));
    painter.drawPath(shape);

    const QRectF area = textRect();
    painter.setPen(color(p.ink));
    // Text that does not fit the area is cut off instead of running over the padding.
    painter.setClipRect(area);
    layOut(message_, area.width(),
           [&](QTextLayout& layout) { layout.draw(&painter, area.topLeft()); });
}

void TarvoSnack::mousePressEvent(QMouseEvent*) {
    dismiss();
}

bool TarvoSnack::eventFilter(QObject* watched, QEvent* event) {
    // Only reacts to the resize and passes the event on, so the window still handles it.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

} // namespace tarvo
