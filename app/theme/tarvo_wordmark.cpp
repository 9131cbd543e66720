/*
 * Draws the word and its trade sign by hand with two fonts picked from the size step. sizeHint()
 * and paintEvent() derive their numbers from the same fonts, gap and line height, so a change to
 * the geometry has to be made in both. The ink is read at paint time, so a look change needs just
 * a repaint and no new layout.
 */
#include "theme/tarvo_wordmark.h"

#include "theme/daypart_controller.h"
#include "theme/tarvo_text_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace tarvo {

namespace {

const QString kWord = QStringLiteral("TARVO");
const QString kTrade = QStringLiteral("™");
constexpr qreal kTradeGap = 1;
constexpr qreal kWordLineHeight = 1.1;

struct Metrics {
    int word;
    qreal spacing;
    int trade;
};

// The lg case breaks to the last return, which therefore also serves a value outside the enum.
Metrics metricsFor(TarvoWordmark::Size size) {
    switch (size) {
    case TarvoWordmark::Size::sm:
        return {10, 2.2, 8};
    case TarvoWordmark::Size::md:
        return {12, 2.8, 9};
    case TarvoWordmark::Size::lg:
        break;
    }
    return {14, 3.2, 10};
}

QFont semibold(int pixelSize, qreal spacing) {
    QFont f;
    f.setFamilies(tarvoFontFamilies());
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

} // namespace

TarvoWordmark::TarvoWordmark(Size size, DaypartController* controller, QWidget* parent)
    : QWidget(parent)
    , size_(size)
    , controller_(controller) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("TARVO"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (controller)
        connect(controller, &DaypartController::lookChanged, this,
                qOverload<>(&TarvoWordmark::update));
}

QFont TarvoWordmark::wordFont() const {
    const Metrics m = metricsFor(size_);
    return semibold(m.word, m.spacing);
}

QFont TarvoWordmark::tradeFont() const {
    return semibold(metricsFor(size_).trade, 0);
}

// Rounds up so that a fraction of a pixel is not cut off: at md the height is 12 x 1.1 = 13.2,
// which gives 14.
QSize TarvoWordmark::sizeHint() const {
    const QFontMetricsF word(wordFont());
    const QFontMetricsF trade(tradeFont());
    const qreal width = word.horizontalAdvance(kWord) + kTradeGap + trade.horizontalAdvance(kTrade);
    const qreal height = metricsFor(size_).word * kWordLineHeight;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void TarvoWordmark::paintEvent(QPaintEvent*) {
    const TarvoPalette& palette = tarvoPalette(controller_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QFont word = wordFont();
    const QFontMetricsF wordMetrics(word);
    // At md this is 13.2. With an ascent of 12 and a descent of 3, say, the baseline lands at
    // (13.2 - 15) / 2 + 12 = 11.1.
    const qreal lineHeight = metricsFor(size_).word * kWordLineHeight;
    // Centre the glyphs in a line of 1.1 x the size, as the word's baseline would sit.
    const qreal baseline =
        (lineHeight - (wordMetrics.ascent() + wordMetrics.descent())) / 2 + wordMetrics.ascent();
    painter.setFont(word);
    painter.setPen(color(palette.ink));
    painter.drawText(QPointF(0, baseline), kWord);

    const QFont trade = tradeFont();
    const QFontMetricsF tradeMetrics(trade);
    painter.setFont(trade);
    painter.setPen(withOpacity(palette.ink, 0.8));
    const qreal x = wordMetrics.horizontalAdvance(kWord) + kTradeGap;
    // Top-aligned with the word's line, in a line exactly as tall as its size.
    const qreal tradeLine = metricsFor(size_).trade;
    // At md, with an ascent of 9 and a descent of 2, say, this is (9 - 11) / 2 + 9 = 8, higher
    // than the word's baseline, which raises the sign.
    const qreal tradeBaseline =
        (tradeLine - (tradeMetrics.ascent() + tradeMetrics.descent())) / 2 + tradeMetrics.ascent();
    painter.drawText(QPointF(x, tradeBaseline), kTrade);
}

} // namespace tarvo
