/*
 * Wraps text as a single literal for a POSIX shell or for AppleScript.
 */
#include "hermes_quoting.h"

namespace tarvo {

QString shellQuote(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("''");
    QString inner = text;
    inner.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + inner + u'\'';
}

QString appleScriptString(const QString& text) {
    QString inner = text;
    // Backslashes go first; otherwise those added before the quotes would be doubled too.
    inner.replace(u'\\', QStringLiteral("\\\\"));
    inner.replace(u'"', QStringLiteral("\\\""));
    return u'"' + inner + u'"';
}

} // namespace tarvo
