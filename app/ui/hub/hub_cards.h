#pragma once

#include "theme/tarvo_text_style.h"
#include "ui/tarvo_icon.h"

#include <QString>
#include <QStringList>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tarvo {

class DaypartController;

// The hub's three repeating pieces: an action card (icon, title, optional badge, body and one
// filled button), a capability card (icon, title, short lines) and a status chip.
struct ActionCard {
    QWidget* card = nullptr;
    QLabel* badge = nullptr;
    QPushButton* button = nullptr;
};

ActionCard actionCard(DaypartController* daypart, const QString& id, TarvoIconKind icon,
                      const QString& title, const QString& body, const QString& buttonLabel,
                      bool available, QWidget* parent);

struct CapabilityCard {
    QWidget* card = nullptr;
    QVBoxLayout* lines = nullptr;
};

CapabilityCard capabilityCard(DaypartController* daypart, const QString& id, TarvoIconKind icon,
                              const QString& title, const QStringList& lines, QWidget* parent);
void setCapabilityLines(const CapabilityCard& card, const QStringList& lines);

// Tinted with the accent when `holds`, grey when not.
QLabel* statusChip(DaypartController* daypart, const QString& text, bool holds, QWidget* parent);
void setChip(QLabel* chip, DaypartController* daypart, const QString& text, bool holds);

// A word-wrapped text in a role of the theme.
QLabel* hubLabel(const QString& text, TarvoTextRole role, QWidget* parent, const QString& id = {});
// A card's first row: its icon (accent, or faint when unavailable) and title; the caller may add
// a badge or pill after them.
QHBoxLayout* hubCardHeader(DaypartController* daypart, QWidget* card, TarvoIconKind icon,
                           const QString& title, bool available = true);

// A card's frame: rounded, hairline border, the surface colour of the day part.
QWidget* hubCardFrame(DaypartController* daypart, const QString& id, QWidget* parent);

} // namespace tarvo
