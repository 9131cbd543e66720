#include "nugget_stage.h"

#include "theme/daypart_controller.h"
#include "theme/tarvo_palette.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvo {

namespace {

QLabel* smallCaps(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    label->setFont(font);
    return label;
}

QLabel* wrapped(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

NuggetPlacement nuggetStagePlacement(const TarvoNugget& nugget) {
    if (nugget.placement)
        return *nugget.placement;
    switch (nugget.scale) {
    case NuggetScale::template_:
        return NuggetPlacement::pane;
    case NuggetScale::page:
        return NuggetPlacement::page;
    default:
        return NuggetPlacement::thread;
    }
}

bool nuggetStageIsWide(const TarvoNugget& nugget, const TarvoLayoutInfo& layout) {
    return layout.prefersSplit() || nuggetStagePlacement(nugget) == NuggetPlacement::page;
}

QString nuggetAtomText(const NuggetAtom& atom) {
    QStringList parts;
    if (atom.label)
        parts << *atom.label;
    if (atom.value)
        parts << *atom.value;
    return parts.join(QStringLiteral(" · "));
}

NuggetStage::NuggetStage(TarvoNugget nugget, std::function<void()> onClose,
                         std::function<void(const TarvoNugget&)> onOpenRelated,
                         DaypartController* daypart, QWidget* parent)
    : QWidget(parent)
    , nugget_(std::move(nugget))
    , daypart_(daypart) {
    setObjectName(QStringLiteral("tarvo.nuggetStage"));
    const TarvoPalette& palette = tarvoPalette(daypart);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    header_ = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(header_);
    headerLayout->addWidget(
        smallCaps(nugget_.source + QStringLiteral(" · ") + nuggetScaleName(nugget_.scale), header_),
        1);
    auto* close =
        new QPushButton(QCoreApplication::translate("tarvo::NuggetStage", "Close"), header_);
    close->setObjectName(QStringLiteral("tarvo.nugget.close"));
    setButtonKind(close, TarvoButtonKind::text);
    // Queued: the close action deletes this stage.
    connect(
        close, &QPushButton::clicked, this,
        [onClose] {
            if (onClose)
                onClose();
        },
        Qt::QueuedConnection);
    headerLayout->addWidget(close);
    layout->addWidget(header_);

    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(
        QStringLiteral("background: %1;").arg(cssColor(color(palette.hairline))));
    layout->addWidget(divider);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* holder = new QWidget;
    auto* holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(16, 16, 16, 16);
    column_ = new QWidget(holder);
    holderLayout->addWidget(column_, 0, Qt::AlignHCenter | Qt::AlignTop);
    auto* col = new QVBoxLayout(column_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    title_ = wrapped(nugget_.title, column_);
    title_->setObjectName(QStringLiteral("tarvo.nugget.title"));
    col->addWidget(title_);
    if (nugget_.summary) {
        auto* summary = wrapped(*nugget_.summary, column_);
        setTextRole(summary, TarvoTextRole::bodyLarge);
        col->addWidget(summary);
    }
    if (!nugget_.atoms.isEmpty()) {
        auto* chips = new QWidget(column_);
        auto* chipsLayout = new QHBoxLayout(chips);
        chipsLayout->setContentsMargins(0, 0, 0, 0);
        chipsLayout->setSpacing(6);
        for (const NuggetAtom& atom : nugget_.atoms) {
            auto* chip = new QLabel(nuggetAtomText(atom), chips);
            chip->setObjectName(QStringLiteral("tarvo.nugget.atom"));
            chip->setTextFormat(Qt::PlainText);
            chip->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 8px; "
                                               "padding: 3px 8px;")
                                    .arg(cssColor(color(palette.hairline))));
            chipsLayout->addWidget(chip);
        }
        chipsLayout->addStretch(1);
        col->addWidget(chips);
    }
    for (const NuggetSection& section : nugget_.sections) {
        col->addWidget(smallCaps(section.title, column_));
        col->addWidget(wrapped(section.body, column_));
    }
    if (!nugget_.related.isEmpty()) {
        auto* heading =
            new QLabel(QCoreApplication::translate("tarvo::NuggetStage", "Related"), column_);
        heading->setObjectName(QStringLiteral("tarvo.nugget.related"));
        setTextRole(heading, TarvoTextRole::titleMedium);
        col->addWidget(heading);
        for (const TarvoNugget& related : nugget_.related) {
            auto* entry = new QPushButton(
                QCoreApplication::translate("tarvo::NuggetStage", "Open ") +
                    nuggetScaleName(related.scale) + QStringLiteral(": ") + related.title,
                column_);
            entry->setObjectName(QStringLiteral("tarvo.nugget.openRelated"));
            setButtonKind(entry, TarvoButtonKind::text);
            connect(
                entry, &QPushButton::clicked, this,
                [onOpenRelated, related] {
                    if (onOpenRelated)
                        onOpenRelated(related);
                },
                Qt::QueuedConnection);
            col->addWidget(entry, 0, Qt::AlignLeft);
        }
    }
    col->addStretch(1);
    scroll->setWidget(holder);
    layout->addWidget(scroll, 1);
    applyLayout();
}

bool NuggetStage::isWide() const {
    return nuggetStageIsWide(nugget_, TarvoLayoutInfo::of(this));
}

qreal NuggetStage::contentMaxWidth() const {
    return isWide() ? kWideMaxWidth : TarvoLayoutInfo::of(this).contentMaxWidth();
}

int NuggetStage::titlePointSize() const {
    return isWide() ? kWideTitlePt : kNarrowTitlePt;
}

void NuggetStage::applyLayout() {
    const TarvoLayoutInfo layout = TarvoLayoutInfo::of(this);
    const int side = layout.surfaceMode == TarvoSurfaceMode::foldCover ? 8 : 16;
    header_->layout()->setContentsMargins(side, 8, side, 8);
    const qreal max = contentMaxWidth();
    const int available = qMax(0, width() - 32);
    const int columnWidth =
        max == TarvoLayoutInfo::kUnbounded ? available : qMin(available, int(max));
    column_->setFixedWidth(qMax(columnWidth, 0));
    QFont font = title_->font();
    font.setPointSize(titlePointSize());
    font.setWeight(QFont::DemiBold);
    title_->setFont(font);
}

void NuggetStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void NuggetStage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), color(tarvoPalette(daypart_).canvas));
}

} // namespace tarvo
