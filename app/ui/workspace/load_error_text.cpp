/*
 * Turns a browser engine's error text into a sentence for the user and a short code. The sentence
 * is chosen by looking for known fragments in the whole error text, group by group, and the first
 * group that matches wins. An error that fits no group still gets a general sentence.
 */
#include "load_error_text.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace tarvo::shell {

namespace {

bool mentionsAny(const QString& text, std::initializer_list<const char*> needles) {
    for (const char* needle : needles) {
        // Case is ignored, so one needle finds both an upper-case code and the same word in prose.
        if (text.contains(QLatin1String(needle), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

LoadErrorText describeLoadError(const QString& host, const QString& engineError) {
    const QString where = host.trimmed().isEmpty()
                              ? QCoreApplication::translate("tarvo::LoadErrorText", "the workspace")
                              : host;
    LoadErrorText text;
    static const QRegularExpression code(QStringLiteral("net::ERR_[A-Z_0-9]+"));
    const QRegularExpressionMatch match = code.match(engineError);
    // Takes just the code out of a longer message; without one, the whole trimmed text stands in,
    // which is empty for an empty error.
    text.code = match.hasMatch() ? match.captured(0) : engineError.trimmed();
    if (mentionsAny(engineError, {"CERT", "SSL", "certificate"})) {
        text.sentence =
            QCoreApplication::translate("tarvo::LoadErrorText",
                                        "TARVO could not make a secure connection to %1")
                .arg(where);
    } else if (mentionsAny(engineError, {"INTERNET_DISCONNECTED", "NETWORK_CHANGED"})) {
        text.sentence =
            QCoreApplication::translate("tarvo::LoadErrorText",
                                        "This computer is offline, so TARVO could not reach %1")
                .arg(where);
    } else if (mentionsAny(engineError, {"TIMED_OUT", "TIMEOUT"})) {
        text.sentence =
            QCoreApplication::translate("tarvo::LoadErrorText", "%1 took too long to answer")
                .arg(where);
    } else if (mentionsAny(engineError, {"CONNECTION", "NAME_NOT_RESOLVED", "ADDRESS",
                                         "UNREACHABLE", "EMPTY_RESPONSE"})) {
        text.sentence =
            QCoreApplication::translate("tarvo::LoadErrorText", "TARVO could not reach %1")
                .arg(where);
    } else {
        text.sentence =
            QCoreApplication::translate("tarvo::LoadErrorText", "TARVO could not load %1")
                .arg(where);
    }
    return text;
}

} // namespace tarvo::shell
