/*
 * Lays out the mark beside a column of wordmark and subtitle, and keeps the subtitle to one line.
 * The full text stays in subtitle_, while the label holds a shortened copy, made again from the
 * full one at each new text or resize, so widening the bar brings words back. Colour is set
 * separately, when the look changes.
 */
#include "theme/tarvo_brand_title.h"

#include "theme/daypart_controller.h"
#include "theme/tarvo_mark.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_wordmark.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tarvo {

namespace {
constexpr int kMarkSide = 26;
constexpr int kGap = 10;
constexpr int kSubtitleSize = 11;
} // namespace

TarvoBrandTitle::TarvoBrandTitle(const QString& subtitle, DaypartController* controller,
                                 QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , mark_(new TarvoMark(kMarkSide, controller, this))
    , wordmark_(new TarvoWordmark(TarvoWordmark::Size::md, controller, this))
    , subtitleLabel_(new QLabel(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGap);
    row->addWidget(mark_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The stretches above and below keep the text centred against the mark, with or without a
    // subtitle.
    column->addStretch();
    column->addWidget(wordmark_, 0, Qt::AlignLeft);
    column->addWidget(subtitleLabel_);
    column->addStretch();
    row->addLayout(column, 1);

    subtitleLabel_->setObjectName(QStringLiteral("tarvo.brandTitle.subtitle"));
    subtitleLabel_->setTextFormat(Qt::PlainText);
    subtitleLabel_->setWordWrap(false);
    // The label never asks for its full text's width; the title gives way in a narrow bar.
    subtitleLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    subtitleLabel_->setMinimumWidth(0);
    QFont f = subtitleLabel_->font();
    f.setFamilies(tarvoFontFamilies());
    f.setPixelSize(kSubtitleSize);
    subtitleLabel_->setFont(f);

    if (controller)
        connect(controller, &DaypartController::lookChanged, this, &TarvoBrandTitle::restyle);
    // Comes after the font is set, because eliding measures the text in the label's font.
    setSubtitle(subtitle);
    restyle();
}

void TarvoBrandTitle::setSubtitle(const QString& subtitle) {
    subtitle_ = subtitle;
    // A hidden label takes no room in the layout, so the wordmark then stands alone.
    subtitleLabel_->setVisible(!subtitle.isEmpty());
    subtitleLabel_->setToolTip(subtitle);
    elide();
}

QString TarvoBrandTitle::shownSubtitle() const {
    return subtitleLabel_->text();
}

void TarvoBrandTitle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    elide();
}

void TarvoBrandTitle::restyle() {
    const TarvoPalette& palette = tarvoPalette(controller_);
    // The label's own sheet outranks any themed QLabel rule above it.
    subtitleLabel_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }")
                                      .arg(cssColor(color(palette.inkMuted))));
}

void TarvoBrandTitle::elide() {
    // Taken from the title's own width, less the mark and the gap: 200 px leaves 200 - 26 - 10 =
    // 164. Below 36 px the room is 0, not negative.
    const int room = std::max(0, width() - kMarkSide - kGap);
    // Line breaks and runs of spaces become single spaces, so the text stays on one line; the
    // tooltip keeps the original.
    const QString text = subtitle_.simplified();
    subtitleLabel_->setText(subtitleLabel_->fontMetrics().elidedText(text, Qt::ElideRight, room));
}

} // namespace tarvo
