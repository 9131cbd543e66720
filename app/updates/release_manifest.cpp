/*
 * Turns a release manifest's bytes into a ReleaseManifest and ranks a remote release against the
 * local one. decodeManifestJson makes a JSON value of the bytes and parseReleaseManifest checks
 * its members; the caller joins the two, and both answer unusable input with nullopt. The ranking
 * takes plain version strings and build numbers: remoteIsNewer rests on compareRelease, which asks
 * compareVersion first and looks at the builds only on a tie. No state is kept between calls.
 */
#include "release_manifest.h"

#include "base/json_member.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>

namespace tarvo {

namespace {

// A member's text form, as the manifest's readers have always shown it.
std::optional<QString> textForm(const QJsonValue& value) {
    return jsonText(value, JsonText::numbers | JsonText::booleans | JsonText::structures);
}

// The build may be a number or text: 37 and " 37 " both give 37, while "37b", "" and 3.5 give
// none.
std::optional<qint64> integerOf(const QJsonValue& value) {
    if (value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional(n) : std::nullopt;
    }
    // Qt keeps integral literals as 64-bit integers; anything else (a fraction, a number past
    // 64 bits) arrives as a double and is not a build number.
    if (value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong)
        return value.toVariant().toLongLong();
    return std::nullopt;
}

// Steps down through platform, "artifacts" and `kind`, and gives up at the first level that is not
// an object. An empty "url" string still counts as a value.
std::optional<QString> packageUrl(const QJsonObject& manifest, const QString& platform,
                                  const QString& kind) {
    const QJsonValue section = manifest.value(platform);
    if (!section.isObject())
        return std::nullopt;
    const QJsonValue artifacts = section.toObject().value(QStringLiteral("artifacts"));
    if (!artifacts.isObject())
        return std::nullopt;
    const QJsonValue package = artifacts.toObject().value(kind);
    if (!package.isObject())
        return std::nullopt;
    return textForm(package.toObject().value(QStringLiteral("url")));
}

QList<qint64> parts(const QString& v) {
    // Cutting at "+" and then at "-" leaves "1.4.2" of "1.4.2-rc.1+7".
    const QString core = v.section(QLatin1Char('+'), 0, 0).section(QLatin1Char('-'), 0, 0);
    QList<qint64> out;
    for (const QString& piece : core.split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 n = piece.trimmed().toLongLong(&ok);
        // A piece that is not a number holds its place as 0, so the later parts stay aligned:
        // "1.x.3" gives 1, 0, 3.
        out << (ok ? n : 0);
    }
    return out;
}

// Compares instead of subtracting, since the difference of two qint64 values can overflow.
int compareNumbers(qint64 a, qint64 b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool isNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

} // namespace

QString ReleaseManifest::label() const {
    return build < 1 ? version : version + QStringLiteral(" (") + QString::number(build) + u')';
}

std::optional<ReleaseManifest> parseReleaseManifest(const QJsonValue& json) {
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const QString version =
        textForm(o.value(QStringLiteral("version"))).value_or(QString()).trimmed();
    // The text was trimmed first, so a version of spaces alone is refused too.
    if (version.isEmpty())
        return std::nullopt;
    const auto build = integerOf(o.value(QStringLiteral("build")));
    if (!build)
        return std::nullopt;
    // The package is optional: a manifest with no usable one still parses, with `url` unset.
    ReleaseManifest m{version, *build, std::nullopt};
    m.url = packageUrl(o, QStringLiteral("linux"), QStringLiteral("deb"));
    if (!m.url)
        m.url = packageUrl(o, QStringLiteral("macos"), QStringLiteral("pkg"));
    return m;
}

std::optional<QJsonValue> decodeManifestJson(const QByteArray& bytes) {
    // Qt reads only objects and arrays at the top; a bare value is read inside an array.
    const QByteArray trimmed = bytes.trimmed();
    const bool bare = !trimmed.startsWith('{') && !trimmed.startsWith('[');
    QByteArray text = bare ? '[' + trimmed + ']' : bytes;
    // Each pass blanks one out-of-range number; a file full of them is not worth more passes.
    for (int pass = 0; pass < 16; ++pass) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
        if (error.error == QJsonParseError::NoError) {
            if (doc.isObject())
                return QJsonValue(doc.object());
            // Undoes the wrapping above. The input 5 was read as [5] and comes back as 5; "1,2"
            // gives two elements and empty input gives none, so both are refused.
            if (bare && doc.array().size() == 1)
                return doc.array().first();
            if (!bare)
                return QJsonValue(doc.array());
            return std::nullopt;
        }
        if (error.error != QJsonParseError::IllegalNumber)
            return std::nullopt;
        // The reported offset need not be the number's first character, so the span grows both
        // ways from it until the whole literal is covered: in {"build":1e400} all of 1e400 becomes
        // null. The clamp keeps at() within the text.
        qsizetype end = std::min<qsizetype>(error.offset, text.size());
        while (end < text.size() && isNumberChar(text.at(end)))
            ++end;
        qsizetype start = std::min<qsizetype>(error.offset, text.size());
        while (start > 0 && isNumberChar(text.at(start - 1)))
            --start;
        // No number touches the offset. Going on would insert a "null" without removing anything.
        if (start == end)
            return std::nullopt;
        text.replace(start, end - start, QByteArrayLiteral("null"));
    }
    return std::nullopt;
}

int compareVersion(const QString& a, const QString& b) {
    const QList<qint64> pa = parts(a);
    const QList<qint64> pb = parts(b);
    const qsizetype n = std::max(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        // A missing part counts as 0, so "1.4" equals "1.4.0". Parts compare as numbers, which
        // puts "1.10" above "1.9".
        const qint64 x = i < pa.size() ? pa.at(i) : 0;
        const qint64 y = i < pb.size() ? pb.at(i) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

int compareRelease(const QString& localVersion, qint64 localBuild, const QString& remoteVersion,
                   qint64 remoteBuild) {
    // The remote side goes first here and in the build comparison below; that order is what makes
    // a positive result mean a newer remote.
    const int byVersion = compareVersion(remoteVersion, localVersion);
    if (byVersion != 0)
        return byVersion;
    return compareNumbers(remoteBuild, localBuild);
}

bool remoteIsNewer(const QString& localVersion, qint64 localBuild, const QString& remoteVersion,
                   qint64 remoteBuild) {
    return compareRelease(localVersion, localBuild, remoteVersion, remoteBuild) > 0;
}

} // namespace tarvo
