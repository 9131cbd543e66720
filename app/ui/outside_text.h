#pragma once

#include <QString>

class QLabel;

namespace tarvo {

// Text that came from outside (a server, a link, another program) with the characters that
// change the direction of what follows removed: a U+202E in it cannot reverse the rest of a line.
QString withoutDirectionControls(const QString& text);

// Shows outside text in `label` as plain text, never as markup, without direction controls.
void setOutsideText(QLabel* label, const QString& text);

} // namespace tarvo
