/*
 * Makes the parts that the hub's cards are put together from. hubCardFrame() gives an empty styled
 * frame with a vertical layout; the header and card builders append to that layout, so the order
 * of calls is the order on screen. The pointers returned are for the caller to fill or connect
 * later, while Qt parents own the widgets. Colours are read from the palette at the moment of the
 * call and written into icons and style sheets.
 */
#include "hub_cards.h"

#include "theme/daypart_controller.h"
#include "theme/tarvo_palette.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"
#include "ui/outside_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

namespace {

QLabel* iconLabel(const QIcon& icon, QWidget* parent) {
    auto* label = new QLabel(parent);
    // The picture is at most 20 by 20, centred in a fixed 24 by 24 box, so titles line up whatever
    // the icon's shape.
    label->setPixmap(icon.pixmap(20, 20));
    label->setFixedSize(24, 24);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

QLabel* hubLabel(const QString& text, TarvoTextRole role, QWidget* parent, const QString& id) {
    auto* label = new QLabel(parent);
    setOutsideText(label, text);
    label->setWordWrap(true);
    setTextRole(label, role);
    if (!id.isEmpty())
        label->setObjectName(id);
    return label;
}

QHBoxLayout* hubCardHeader(DaypartController* daypart, QWidget* card, TarvoIconKind icon,
                           const QString& title, bool available) {
    const TarvoPalette& palette = tarvoPalette(daypart);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(iconLabel(
        tarvoIcon(icon, available ? color(palette.accent) : color(palette.inkFaint)), card));
    // The title takes the spare width, which pushes a chip or badge added by the caller to the
    // right edge.
    header->addWidget(hubLabel(title, TarvoTextRole::titleMedium, card), 1);
    // `card` must have a QVBoxLayout, as one from hubCardFrame() does; the cast is not checked.
    static_cast<QVBoxLayout*>(card->layout())->addLayout(header);
    return header;
}

QWidget* hubCardFrame(DaypartController* daypart, const QString& id, QWidget* parent) {
    const TarvoPalette& palette = tarvoPalette(daypart);
    auto* frame = new QFrame(parent);
    frame->setObjectName(id);
    // By property: object names with dots are not valid style-sheet ids.
    frame->setProperty("hubCard", true);
    // Labels are QFrames too, so a bare QFrame selector would draw this border round the texts in
    // the card as well. The property is set first because a style sheet does not notice a dynamic
    // property that changes later.
    frame->setStyleSheet(QStringLiteral("QFrame[hubCard=\"true\"] { background: ") +
                         cssColor(color(palette.surface)) + QStringLiteral("; border: 1px solid ") +
                         cssColor(color(palette.hairline)) +
                         QStringLiteral("; border-radius: 14px; }"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(8);
    return frame;
}

ActionCard actionCard(DaypartController* daypart, const QString& id, TarvoIconKind icon,
                      const QString& title, const QString& body, const QString& buttonLabel,
                      bool available, QWidget* parent) {
    ActionCard card;
    card.card = hubCardFrame(daypart, id, parent);
    auto* layout = static_cast<QVBoxLayout*>(card.card->layout());
    QHBoxLayout* header = hubCardHeader(daypart, card.card, icon, title, available);
    card.badge = hubLabel(QString(), TarvoTextRole::bodySmall, card.card);
    card.badge->setObjectName(id + QStringLiteral(".badge"));
    card.badge->setWordWrap(false);
    // Empty and hidden at first: the caller has to set the text and also make it visible.
    card.badge->setVisible(false);
    header->addWidget(card.badge);
    layout->addWidget(hubLabel(body, TarvoTextRole::bodyMedium, card.card));
    card.button = new QPushButton(buttonLabel, card.card);
    card.button->setObjectName(id + QStringLiteral(".button"));
    setButtonKind(card.button, TarvoButtonKind::filled);
    // An unavailable card keeps its button, but disabled, below a header icon in the faint ink.
    // The click is left for the caller to connect.
    card.button->setEnabled(available);
    layout->addWidget(card.button, 0, Qt::AlignLeft);
    return card;
}

CapabilityCard capabilityCard(DaypartController* daypart, const QString& id, TarvoIconKind icon,
                              const QString& title, const QStringList& lines, QWidget* parent) {
    CapabilityCard card;
    card.card = hubCardFrame(daypart, id, parent);
    auto* layout = static_cast<QVBoxLayout*>(card.card->layout());
    hubCardHeader(daypart, card.card, icon, title);
    // The lines get a layout of their own, so that setCapabilityLines() can empty it without
    // touching the header.
    card.lines = new QVBoxLayout;
    card.lines->setSpacing(4);
    layout->addLayout(card.lines);
    setCapabilityLines(card, lines);
    return card;
}

void setCapabilityLines(const CapabilityCard& card, const QStringList& lines) {
    // takeAt(0) returns null once the layout is empty, which ends the loop. A layout item does not
    // own its widget, so the label is deleted separately, and before the item that leads to it.
    while (QLayoutItem* item = card.lines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& line : lines) {
        QLabel* label = hubLabel(line, TarvoTextRole::bodySmall, card.card);
        label->setObjectName(card.card->objectName() + QStringLiteral(".line"));
        card.lines->addWidget(label);
    }
}

// Can be called again on the same chip, as text, property and style sheet are each replaced. Text
// and background share one tint, accent when `holds` and faint ink when not, with the background
// at 0.14 opacity.
void setChip(QLabel* chip, DaypartController* daypart, const QString& value, bool holds) {
    const TarvoPalette& palette = tarvoPalette(daypart);
    setOutsideText(chip, value);
    chip->setProperty("holds", holds);
    const QRgb tint = holds ? palette.accent : palette.inkFaint;
    chip->setStyleSheet(QStringLiteral("QLabel { color: ") + cssColor(color(tint)) +
                        QStringLiteral("; background: ") + cssColor(withOpacity(tint, 0.14)) +
                        QStringLiteral("; border-radius: 10px; padding: 3px 10px; }"));
}

QLabel* statusChip(DaypartController* daypart, const QString& value, bool holds, QWidget* parent) {
    auto* chip = new QLabel(parent);
    setTextRole(chip, TarvoTextRole::bodySmall);
    setChip(chip, daypart, value, holds);
    return chip;
}

} // namespace tarvo
