#include "base/imessage_address.h"

#include <QList>
#include <QStringView>

namespace tarvo {

namespace {

// Decimal digits only (Unicode Nd): superscripts, circled digits, fractions and Roman numerals
// are numbers but not digits of a phone number.
QString asciiDigits(QStringView text) {
    QString digits;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::category(c) == QChar::Number_DecimalDigit)
            digits.append(QLatin1Char(char('0' + QChar::digitValue(c))));
    }
    return digits;
}

bool startsWithPlus(QStringView text) {
    // The full-width plus comes with full-width digits from the same keyboards.
    return text.startsWith(u'+') || text.startsWith(u'\uFF0B');
}

} // namespace

QString normalizeIMessageAddress(const QString& address) {
    const QString text = address.trimmed();
    if (text.isEmpty() || text.contains(QLatin1Char('@')))
        return text;
    const QString digits = asciiDigits(text);
    if (startsWithPlus(text))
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
