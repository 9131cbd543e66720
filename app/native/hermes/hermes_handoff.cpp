/*
 * Converts a Hermes handoff between its forms: read from link query parameters, written as compact
 * JSON or as clipboard text, and reduced to a skills argument. Both text forms take their ordered
 * members from toJson and pass them to one hand-written JSON writer, so they differ only in layout
 * and the marker line. Copies are made through copyWith, which leaves the original untouched and
 * stamps a creation time if there is none. Times come from the clock passed in, not from the
 * system directly.
 */
#include "hermes_handoff.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tarvo {

namespace {

// Keeps a missing key apart from one with an empty value. valueOr() builds on this, so "mode="
// yields an empty mode and not the fallback.
std::optional<QString> optionalValue(const QMap<QString, QString>& query, const QString& key) {
    const auto it = query.constFind(key);
    if (it == query.constEnd())
        return std::nullopt;
    return it.value();
}

QString valueOr(const QMap<QString, QString>& query, const QString& key, const QString& fallback) {
    return optionalValue(query, key).value_or(fallback);
}

// Form-component encoding: unreserved ASCII kept, space as "+", every other UTF-8 byte as %XX.
QString formEncode(const QString& text) {
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    for (const char c : text.toUtf8()) {
        // Plain char may be signed. Without the cast a byte such as 0xC3 would be negative and
        // index outside the hex table. As it is, "é" (bytes C3 A9) becomes %C3%A9.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '.' || b == '_' || b == '~') {
            out += QLatin1Char(c);
        } else if (b == ' ') {
            out += u'+';
        } else {
            out += u'%';
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0xF]);
        }
    }
    return out;
}

QString jsonString(const QString& s) {
    QString out = QStringLiteral("\"");
    for (const QChar ch : s) {
        switch (ch.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\b':
            out += QStringLiteral("\\b");
            break;
        case '\f':
            out += QStringLiteral("\\f");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (ch.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += ch;
        }
    }
    out += u'"';
    return out;
}

// Writes JSON by hand so member order and layout are exactly ours: compact, or pretty with two
// spaces per level and one space after each colon.
class JsonWriter {
public:
    explicit JsonWriter(bool pretty)
        : pretty_(pretty) {}

    // The level is the depth of the braces themselves: members are indented one level deeper, and
    // the closing brace returns to the level given.
    void writeObject(const HermesHandoffV1::JsonMembers& members, int level) {
        if (members.isEmpty()) {
            out_ += QStringLiteral("{}");
            return;
        }
        out_ += u'{';
        for (qsizetype i = 0; i < members.size(); ++i) {
            if (i > 0)
                out_ += u',';
            newline(level + 1);
            out_ += jsonString(members[i].first);
            out_ += pretty_ ? QStringLiteral(": ") : QStringLiteral(":");
            writeValue(members[i].second, level + 1);
        }
        newline(level);
        out_ += u'}';
    }

    void writeValue(const QJsonValue& v, int level) {
        switch (v.type()) {
        case QJsonValue::Bool:
            out_ += v.toBool() ? u"true" : u"false";
            break;
        case QJsonValue::Double:
            // The default format writes the version number 1 as "1", with no decimal point, and
            // keeps at most six significant digits.
            out_ += QString::number(v.toDouble());
            break;
        case QJsonValue::String:
            out_ += jsonString(v.toString());
            break;
        case QJsonValue::Array:
            writeArray(v.toArray(), level);
            break;
        case QJsonValue::Object: {
            // QJsonObject iterates in key order, so nested objects come out sorted, unlike the
            // top-level members, which keep the order they were appended in.
            HermesHandoffV1::JsonMembers members;
            const QJsonObject o = v.toObject();
            for (auto it = o.constBegin(); it != o.constEnd(); ++it)
                members.append({it.key(), it.value()});
            writeObject(members, level);
            break;
        }
        default:
            out_ += QStringLiteral("null");
            break;
        }
    }

    QString text() const { return out_; }

private:
    void writeArray(const QJsonArray& a, int level) {
        if (a.isEmpty()) {
            out_ += QStringLiteral("[]");
            return;
        }
        out_ += u'[';
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (i > 0)
                out_ += u',';
            newline(level + 1);
            writeValue(a.at(i), level + 1);
        }
        newline(level);
        out_ += u']';
    }

    void newline(int level) {
        // In compact mode this adds nothing, which lets the same object and array code serve both
        // layouts.
        if (!pretty_)
            return;
        out_ += u'\n';
        out_ += QString(level * 2, u' ');
    }

    bool pretty_;
    QString out_;
};

} // namespace

QString HermesHandoffV1::timestamp(const Clock& clock) {
    return clock.now().toUTC().toString(Qt::ISODateWithMs);
}

HermesHandoffV1 HermesHandoffV1::fromQuery(const QMap<QString, QString>& query,
                                           const Clock& clock) {
    // The fresh object's own values serve as the fallbacks below, so defaults are defined just
    // once, in the type.
    HermesHandoffV1 h;
    h.source = valueOr(query, QStringLiteral("source"), h.source);
    h.target = valueOr(query, QStringLiteral("target"), h.target);
    h.surface = valueOr(query, QStringLiteral("surface"), h.surface);
    h.tenant = optionalValue(query, QStringLiteral("tenant"));
    h.channel = optionalValue(query, QStringLiteral("channel"));
    h.workspaceUrl = optionalValue(query, QStringLiteral("workspaceUrl"));
    h.returnUrl = optionalValue(query, QStringLiteral("returnUrl"));
    h.repo = optionalValue(query, QStringLiteral("repo"));
    h.projectPath = optionalValue(query, QStringLiteral("projectPath"));
    // "cwd" is a second name for the path, read only when "projectPath" is absent. A "projectPath"
    // that is present but empty still wins.
    if (!h.projectPath)
        h.projectPath = optionalValue(query, QStringLiteral("cwd"));
    h.agentId = valueOr(query, QStringLiteral("agentId"), h.agentId);
    h.sessionId = optionalValue(query, QStringLiteral("sessionId"));
    const QString skills = query.value(QStringLiteral("skills"));
    // A missing or empty parameter keeps the default skills. Otherwise the list is replaced, with
    // pieces trimmed and blanks dropped: "a, ,b" gives a and b, while "," leaves no skills at all.
    if (!skills.isEmpty()) {
        h.skills.clear();
        for (const QString& piece : skills.split(u',')) {
            const QString skill = piece.trimmed();
            if (!skill.isEmpty())
                h.skills.append(skill);
        }
    }
    h.mode = valueOr(query, QStringLiteral("mode"), h.mode);
    h.prompt = optionalValue(query, QStringLiteral("prompt"));
    h.successCriteria = optionalValue(query, QStringLiteral("successCriteria"));
    h.fleetMessageId = optionalValue(query, QStringLiteral("fleetMessageId"));
    h.createdAt = timestamp(clock);
    return h;
}

QString HermesHandoffV1::returnDeepLink(const std::optional<QString>& channel) {
    QList<std::pair<QString, QString>> params{{QStringLiteral("status"), QStringLiteral("done")}};
    if (channel)
        params.append({QStringLiteral("channel"), *channel});
    QStringList pieces;
    for (const auto& [key, value] : params) {
        pieces.append(value.isEmpty() ? formEncode(key)
                                      : formEncode(key) + u'=' + formEncode(value));
    }
    return QStringLiteral("tarvo://hermes/return?") + pieces.join(u'&');
}

// The order of the calls below is the order in the written JSON. Optional values that are not set
// are left out rather than written as null.
HermesHandoffV1::JsonMembers HermesHandoffV1::toJson(const Clock& clock) const {
    JsonMembers m;
    const auto add = [&m](const QString& key, const QJsonValue& value) { m.append({key, value}); };
    const auto addIfPresent = [&add](const QString& key, const std::optional<QString>& value) {
        if (value)
            add(key, *value);
    };
    add(QStringLiteral("v"), 1);
    add(QStringLiteral("source"), source);
    add(QStringLiteral("target"), target);
    add(QStringLiteral("surface"), surface);
    addIfPresent(QStringLiteral("tenant"), tenant);
    addIfPresent(QStringLiteral("channel"), channel);
    addIfPresent(QStringLiteral("workspaceUrl"), workspaceUrl);
    addIfPresent(QStringLiteral("returnUrl"), returnUrl);
    addIfPresent(QStringLiteral("repo"), repo);
    addIfPresent(QStringLiteral("projectPath"), projectPath);
    // The path is written under both names that fromQuery() accepts.
    addIfPresent(QStringLiteral("cwd"), projectPath);
    add(QStringLiteral("agentId"), agentId);
    addIfPresent(QStringLiteral("sessionId"), sessionId);
    if (!skills.isEmpty())
        add(QStringLiteral("skills"), QJsonArray::fromStringList(skills));
    add(QStringLiteral("mode"), mode);
    addIfPresent(QStringLiteral("prompt"), prompt);
    addIfPresent(QStringLiteral("successCriteria"), successCriteria);
    addIfPresent(QStringLiteral("fleetMessageId"), fleetMessageId);
    add(QStringLiteral("constraints"),
        QJsonObject{{QStringLiteral("noDocker"), true}, {QStringLiteral("useCaddy"), true}});
    // Without a stored time each call stamps the present moment, so two texts of the same handoff
    // can differ. A handoff that went through copyWith() has a fixed time.
    add(QStringLiteral("createdAt"), createdAt.value_or(timestamp(clock)));
    return m;
}

QString HermesHandoffV1::toJsonText(const Clock& clock) const {
    JsonWriter writer(false);
    writer.writeObject(toJson(clock), 0);
    return writer.text();
}

QString HermesHandoffV1::toClipboardText(const Clock& clock) const {
    JsonWriter writer(true);
    writer.writeObject(toJson(clock), 0);
    // The marker takes the first line by itself, so a reader has to strip that line before parsing
    // the rest as JSON.
    return clipboardMarker + u'\n' + writer.text() + u'\n';
}

// An empty link counts as missing. A handoff that already has one is returned as it is, so its
// creation time may still be unset.
HermesHandoffV1 HermesHandoffV1::withDefaultReturn(const Clock& clock) const {
    if (returnUrl && !returnUrl->isEmpty())
        return *this;
    Changes changes;
    changes.returnUrl = returnDeepLink(channel);
    return copyWith(changes, clock);
}

// Only the changes that are set are applied, so a field can be replaced but not reset to none.
HermesHandoffV1 HermesHandoffV1::copyWith(const Changes& changes, const Clock& clock) const {
    HermesHandoffV1 h = *this;
    if (changes.returnUrl)
        h.returnUrl = changes.returnUrl;
    if (changes.successCriteria)
        h.successCriteria = changes.successCriteria;
    if (changes.surface)
        h.surface = *changes.surface;
    if (!h.createdAt)
        h.createdAt = timestamp(clock);
    return h;
}

// Gives the skills as one comma-separated argument, such as "a,b". The result is empty when no
// skill has a name, and the caller then has to choose a default.
QString HermesHandoffV1::skillsFlag() const {
    QStringList nonEmpty;
    for (const QString& s : skills) {
        if (!s.isEmpty())
            nonEmpty.append(s);
    }
    return nonEmpty.join(u',');
}

} // namespace tarvo
