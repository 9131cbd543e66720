/*
 * Turns the raw bytes of one request into an HttpRequest by plain string splitting.
 * parseHttpRequest() decodes the whole input first, then takes the request line, the headers and
 * the body in turn, and parseQuery() handles the part after the question mark. Malformed input is
 * not reported: it gives way to a default, is skipped or stays as it was.
 */
#include "http_request.h"

#include <QStringDecoder>

namespace tarvo::host {

namespace {

QString decodeUtf8Strict(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result becomes a QString, so hasError() has to be asked
    // after this line.
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

bool isSpaceSeparator(QChar c) {
    // Spaces, tabs and other space separators, but not line breaks.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimSpaces(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceSeparator(text.at(begin)))
        ++begin;
    while (end > begin && isSpaceSeparator(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin).toString();
}

// Percent-decoding that fails on a malformed escape or bytes that are not UTF-8.
QString percentDecoded(const QString& text) {
    if (!text.contains(QLatin1Char('%')))
        return text;
    const QByteArray raw = text.toUtf8();
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            out.append(raw[i]);
            continue;
        }
        // An escape cut short, such as "%4" at the end, gives back the whole text undecoded.
        if (i + 2 >= raw.size())
            return text;
        bool ok = false;
        const int value = raw.mid(i + 1, 2).toInt(&ok, 16);
        // toInt() would also take a sign, as in "%+5", so both characters are checked as hex
        // digits too.
        if (!ok || !isxdigit(uchar(raw[i + 1])) || !isxdigit(uchar(raw[i + 2])))
            return text;
        out.append(char(value));
        i += 2;
    }
    // Decoded only once all bytes are gathered, since one character can span escapes: "%C3%A9" is
    // a single "é".
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(out);
    return decoder.hasError() ? text : decoded;
}

} // namespace

QMap<QString, QString> parseQuery(const QString& query) {
    QMap<QString, QString> result;
    const auto pieces = query.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        qsizetype start = 0;
        while (start < piece.size() && piece.at(start) == QLatin1Char('='))
            ++start;
        const QStringView rest = QStringView(piece).mid(start);
        const qsizetype equals = rest.indexOf(QLatin1Char('='));
        const QString name = (equals < 0 ? rest : rest.left(equals)).toString();
        if (name.isEmpty())
            continue;
        // Only the first equals sign splits: "a=b=c" gives a the value "b=c".
        const QString value = equals < 0 ? QString() : rest.mid(equals + 1).toString();
        // Decoding after the split keeps an escaped "%26" or "%3D" inside its name or value.
        result.insert(percentDecoded(name), percentDecoded(value));
    }
    return result;
}

HttpRequest parseHttpRequest(const QByteArray& bytes) {
    const QString text = decodeUtf8Strict(bytes);
    const QStringList lines = text.split(QStringLiteral("\r\n"));

    HttpRequest request;
    const QStringList requestLine =
        lines.isEmpty() ? QStringList() : lines.first().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    request.method = requestLine.isEmpty() ? QStringLiteral("GET") : requestLine.at(0);
    const QString target = requestLine.size() < 2 ? QStringLiteral("/") : requestLine.at(1);

    const qsizetype mark = target.indexOf(QLatin1Char('?'));
    QStringList targetPieces;
    if (mark < 0) {
        targetPieces.append(target);
    } else {
        for (const QString& piece : {target.left(mark), target.mid(mark + 1)}) {
            if (!piece.isEmpty())
                targetPieces.append(piece);
        }
    }
    request.path = targetPieces.isEmpty() ? QString() : targetPieces.at(0);
    if (targetPieces.size() > 1)
        request.query = parseQuery(targetPieces.at(1));

    qsizetype index = 1;
    for (; index < lines.size(); ++index) {
        const QString& line = lines.at(index);
        if (line.isEmpty())
            break;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        // A repeated header keeps its last value.
        request.headers.insert(line.left(colon).toLower(),
                               trimSpaces(QStringView(line).mid(colon + 1)));
    }
    // With no blank line, every line after the request line is the body.
    const qsizetype bodyStart = index < lines.size() ? index + 1 : 1;
    // Joining with CRLF restores the line breaks that the split took out of the body.
    request.body = lines.mid(bodyStart).join(QStringLiteral("\r\n"));
    return request;
}

} // namespace tarvo::host
