#include "language_identifier.h"

// compact_lang_det.h uses FILE without including its header.
#include <QHash>
#include <QRegularExpression>
#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>
#include <cstdio>
#include <limits>

namespace tarvo::host {

namespace {

const QString undetermined = QStringLiteral("und");

// The identifier still uses a few retired ISO 639 codes and an untagged Chinese; peers expect
// the current BCP-47 tags.
QString toBcp47(const QString& code) {
    static const QHash<QString, QString> renamed{
        {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("no"), QStringLiteral("nb")},
        {QStringLiteral("zh"), QStringLiteral("zh-Hans")},
    };
    return renamed.value(code, code);
}

// Real languages only: the identifier's placeholders ("un", "xxx"), script-only results
// ("xx-Latn"), joke languages ("zzp", "tlh") and unused slots (numbers) are no language.
bool isLanguageTag(const QString& code) {
    static const QRegularExpression tag(QStringLiteral("^[a-z]{2,3}(-[A-Za-z]{2,4})?$"));
    if (code == QLatin1String("un") || code == QLatin1String("xxx") || code == QLatin1String("tlh"))
        return false;
    if (code.startsWith(QLatin1String("zz")) || code.startsWith(QLatin1String("xx-")))
        return false;
    return tag.match(code).hasMatch();
}

} // namespace

QString identifyLanguage(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty())
        return undetermined;
    const int length = int(std::min<qsizetype>(utf8.size(), std::numeric_limits<int>::max()));

    const CLD2::CLDHints hints{nullptr, nullptr, CLD2::UNKNOWN_ENCODING, CLD2::UNKNOWN_LANGUAGE};
    CLD2::Language top3[3];
    int percent3[3];
    double scores3[3];
    int textBytes = 0;
    bool reliable = false;
    int validPrefix = 0;
    const CLD2::Language language = CLD2::ExtDetectLanguageSummaryCheckUTF8(
        utf8.constData(), length, true, &hints, 0, top3, percent3, scores3, nullptr, &textBytes,
        &reliable, &validPrefix);
    if (!reliable || language == CLD2::UNKNOWN_LANGUAGE)
        return undetermined;
    const QString code = QString::fromLatin1(CLD2::LanguageCode(language));
    return isLanguageTag(code) ? toBcp47(code) : undetermined;
}

} // namespace tarvo::host
