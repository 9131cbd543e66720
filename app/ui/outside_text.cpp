/*
 * Cleans text from outside before display, dropping the Unicode direction marks, embeddings,
 * overrides and isolates.
 */
#include "ui/outside_text.h"

#include <QLabel>

namespace tarvo {

namespace {

bool isDirectionControl(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString withoutDirectionControls(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!isDirectionControl(c.unicode()))
            out += c;
    }
    return out;
}

void setOutsideText(QLabel* label, const QString& text) {
    // Set before the text, because a QLabel by default guesses whether its text is markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(withoutDirectionControls(text));
}

} // namespace tarvo
