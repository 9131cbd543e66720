// tarvo-pseudo-locale: writes a catalogue whose every text is the English one, accented and
// about 40 % longer ("[Ŝéţţîñĝš~~~~]"), so screenshots show clipping and any text left outside
// translation before a real language does.
// Usage: tarvo-pseudo-locale IN.ts OUT.ts LANGUAGE

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cstdio>

namespace {

// Built once, on first use. Letters that are not in the table, such as f, m and p, are left
// without an accent by pseudo().
const QHash<QChar, QChar>& accents() {
    static const QHash<QChar, QChar> map = [] {
        const QString plain = QStringLiteral("abcdeghiklnorstuwyzABCDEGHIKLNORSTUWYZ");
        const QString marked = QStringLiteral("åƀçđéĝĥîķļñöŕšţûŵýžÅƁÇĐÉĜĤÎĶĻÑÖŔŠŢÛŴÝŽ");
        QHash<QChar, QChar> m;
        // Pairs the strings by position, so both need the same length and order, with each
        // accented letter a single QChar.
        for (qsizetype i = 0; i < plain.size(); ++i)
            m.insert(plain[i], marked[i]);
        return m;
    }();
    return map;
}

// Placeholders (%1, %L2, %n), markup (<b>, &amp;) and the letter after an accelerator's & stay
// as they are: the program and Qt read them.
QString pseudo(const QString& text) {
    QString out;
    qsizetype letters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Takes an optional L and then digits or n. A % followed by none of these is copied alone,
        // and one at the very end falls through to the last branch.
        if (c == u'%' && i + 1 < text.size()) {
            qsizetype end = i + 1;
            if (end < text.size() && text[end] == u'L')
                ++end;
            while (end < text.size() && (text[end].isDigit() || text[end] == u'n'))
                ++end;
            out += text.mid(i, end - i);
            // One less than end, because the loop's ++i then moves on to it; the other branches do
            // the same with stop.
            i = end - 1;
        } else if (c == u'<') {
            const qsizetype end = text.indexOf(u'>', i);
            // A < that is never closed keeps the rest of the text as it is.
            const qsizetype stop = end < 0 ? text.size() : end + 1;
            out += text.mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'&' && i + 1 < text.size()) {
            const qsizetype semicolon = text.indexOf(u';', i);
            // An entity needs a semicolon at most nine places on, with something other than spaces
            // between: &amp; is copied whole. &File has no semicolon, so only &F is kept and the
            // rest becomes îļé.
            const bool entity = semicolon > i + 1 && semicolon - i < 10 &&
                                !text.mid(i + 1, semicolon - i - 1).contains(u' ');
            const qsizetype stop = entity ? semicolon + 1 : i + 2;
            out += text.mid(i, stop - i);
            i = stop - 1;
        } else {
            out += accents().value(c, c);
            // Counts letters with and without an accent, but not those in the parts copied above.
            if (c.isLetter())
                ++letters;
        }
    }
    // Four tildes for ten letters, rounded up, and at least one: 5 letters give (20 + 9) / 10 = 2,
    // and a text without letters gives 0, raised to 1.
    const QString padding(std::max<qsizetype>(1, (letters * 4 + 9) / 10), u'~');
    // Rich text must start with its tag to be read as rich text.
    if (text.startsWith(u'<'))
        return out + padding;
    return u'[' + out + padding + u']';
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: tarvo-pseudo-locale IN.ts OUT.ts LANGUAGE\n");
        return 2;
    }
    QFile in(args[1]);
    QFile out(args[2]);
    // OUT is opened, and so emptied, only after IN has opened; a wrong input path leaves an
    // existing output alone.
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "tarvo-pseudo-locale: cannot open %s or %s\n", qPrintable(args[1]),
                     qPrintable(args[2]));
        return 1;
    }
    QXmlStreamReader reader(&in);
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeDTD(QStringLiteral("<!DOCTYPE TS>"));
    QString source;
    bool numerus = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto name = reader.name();
            if (name == u"TS") {
                writer.writeStartElement(QStringLiteral("TS"));
                writer.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
                writer.writeAttribute(QStringLiteral("language"), args[3]);
            } else if (name == u"context" || name == u"message") {
                writer.writeStartElement(name.toString());
                // Set anew at each message, before its translation is reached, so a plural message
                // does not affect the next one.
                numerus = reader.attributes().value(QLatin1String("numerus")) == u"yes";
                if (numerus)
                    writer.writeAttribute(QStringLiteral("numerus"), QStringLiteral("yes"));
            } else if (name == u"name" || name == u"comment") {
                writer.writeTextElement(name.toString(), reader.readElementText());
            } else if (name == u"source") {
                // Kept for the translation that follows; pseudo() works from the last source read,
                // so source must come first in a message.
                source = reader.readElementText();
                writer.writeTextElement(QStringLiteral("source"), source);
            } else if (name == u"translation") {
                // Drops the old translation with its attributes, so a mark such as
                // type="unfinished" is not carried over.
                reader.skipCurrentElement();
                writer.writeStartElement(QStringLiteral("translation"));
                if (numerus) {
                    // Writes two plural forms, which fits a LANGUAGE that has two, as English
                    // does.
                    for (int form = 0; form < 2; ++form)
                        writer.writeTextElement(QStringLiteral("numerusform"), pseudo(source));
                } else {
                    writer.writeCharacters(pseudo(source));
                }
                writer.writeEndElement();
            } else if (name != u"location") {
                // Skips unknown elements with all they contain. A location passes through without
                // being written.
                reader.skipCurrentElement();
            }
        } else if (reader.isEndElement()) {
            const auto name = reader.name();
            // Closes only the elements left open above. The others were read to their end tag
            // already, and the end of a location must not close its message.
            if (name == u"TS" || name == u"context" || name == u"message")
                writer.writeEndElement();
        }
    }
    writer.writeEndDocument();
    // Malformed input also ends the loop, so it is told from a normal end here; what was written
    // up to then stays in OUT.
    if (reader.hasError()) {
        std::fprintf(stderr, "tarvo-pseudo-locale: %s\n", qPrintable(reader.errorString()));
        return 1;
    }
    return 0;
}
