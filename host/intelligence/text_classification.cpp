#include "text_classification.h"

#include "language_identifier.h"
#include "text_characters.h"

namespace tarvo::host {

engine::Value::Map classifyText(const QString& text) {
    const qint64 chars = characterCount(text);
    return {
        {QStringLiteral("language"), identifyLanguage(text)},
        {QStringLiteral("sentiment"), QStringLiteral("0")},
        {QStringLiteral("chars"), chars},
        // Positions in characters; the app does not read them.
        {QStringLiteral("range"), QStringLiteral("0..<%1").arg(chars)},
    };
}

} // namespace tarvo::host
