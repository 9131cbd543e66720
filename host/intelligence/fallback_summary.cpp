/*
 * Cuts the text at sentence marks and line breaks, drops the short pieces and bullets the first
 * few left, or falls back to an excerpt of the untouched input when no piece is long enough.
 */
#include "fallback_summary.h"

#include "text_characters.h"

#include <QStringList>

namespace tarvo::host {

namespace {

constexpr qsizetype minimumPieceLength = 40; // a kept piece is longer than this
constexpr qsizetype maximumBullets = 4;
constexpr qsizetype excerptLength = 280;

bool isSeparator(QChar c) {
    return c == u'.' || c == u'!' || c == u'?' || c == u'\n';
}

} // namespace

QString fallbackSummary(const QString& text) {
    QString normalised = text;
    normalised.replace(u'\r', u'\n');

    QStringList bullets;
    qsizetype start = 0;
    // The step at the end of the text counts as a separator, so a last piece without punctuation
    // is still considered.
    for (qsizetype i = 0; i <= normalised.size() && bullets.size() < maximumBullets; ++i) {
        if (i < normalised.size() && !isSeparator(normalised.at(i)))
            continue;
        const QString piece = normalised.mid(start, i - start).trimmed();
        start = i + 1;
        if (characterCount(piece) > minimumPieceLength)
            bullets.append(QStringLiteral("\u2022 ") + piece);
    }
    if (!bullets.isEmpty())
        return bullets.join(u'\n');
    return leftCharacters(text, excerptLength);
}

} // namespace tarvo::host
