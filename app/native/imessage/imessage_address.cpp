/*
 * Reduces a typed recipient to one spelling, so that "(555) 010-0000" and "555 010 0000" both
 * become "+15550100000".
 */
#include "imessage_address.h"

namespace tarvo {

QString normalizeIMessageAddress(const QString& address) {
    const QString text = address.trimmed();
    if (text.isEmpty() || text.contains(QLatin1Char('@')))
        return text;
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    // A typed plus wins before the length is looked at: "+5550100000" gets no extra 1.
    if (text.startsWith(QLatin1Char('+')))
        return QLatin1Char('+') + digits;
    if (digits.size() == 10)
        return QStringLiteral("+1") + digits;
    if (digits.size() == 11 && digits.startsWith(QLatin1Char('1')))
        return QLatin1Char('+') + digits;
    if (!digits.isEmpty())
        return QLatin1Char('+') + digits;
    return text;
}

} // namespace tarvo
