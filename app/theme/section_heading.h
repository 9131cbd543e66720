#pragma once

#include "theme/tarvo_text_style.h"

class QLabel;
class QWidget;

namespace tarvo {

// The heading over a section of a screen, panel or bar, styled by the theme for its level rather
// than by hand, so every heading follows the day part alike. Plain text: a heading may carry a
// name from outside.
QLabel* sectionHeading(const QString& text, QWidget* parent,
                       TarvoTextRole role = TarvoTextRole::titleLarge);

} // namespace tarvo
