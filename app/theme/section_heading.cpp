/*
 * Builds a label owned by its parent, showing markup literally and styled through its text role.
 */
#include "theme/section_heading.h"

#include <QLabel>

namespace tarvo {

QLabel* sectionHeading(const QString& text, QWidget* parent, TarvoTextRole role) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    setTextRole(label, role);
    return label;
}

} // namespace tarvo
