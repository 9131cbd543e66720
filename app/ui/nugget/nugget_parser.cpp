#include "nugget_parser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvo {

namespace {

const QString kPrefix = QStringLiteral("tarvo-nugget:v1");

// A member that must be text when present. Returns false when it is present with another type,
// which rejects the whole message.
bool optionalText(const QJsonObject& object, const QString& key, std::optional<QString>& out) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        out.reset();
        return true;
    }
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

} // namespace

QString nuggetScaleName(NuggetScale scale) {
    switch (scale) {
    case NuggetScale::atom:
        return QStringLiteral("atom");
    case NuggetScale::molecule:
        return QStringLiteral("molecule");
    case NuggetScale::organism:
        return QStringLiteral("organism");
    case NuggetScale::template_:
        return QStringLiteral("template");
    case NuggetScale::page:
        return QStringLiteral("page");
    }
    return {};
}

std::optional<NuggetScale> nuggetScaleFromName(const QString& name) {
    for (NuggetScale scale : {NuggetScale::atom, NuggetScale::molecule, NuggetScale::organism,
                              NuggetScale::template_, NuggetScale::page}) {
        if (nuggetScaleName(scale) == name)
            return scale;
    }
    return std::nullopt;
}

std::optional<TarvoNugget> parseNugget(const QJsonObject& object) {
    std::optional<QString> scaleName, title, source;
    TarvoNugget nugget;
    std::optional<QString> placement;
    if (!optionalText(object, QStringLiteral("scale"), scaleName) ||
        !optionalText(object, QStringLiteral("title"), title) ||
        !optionalText(object, QStringLiteral("source"), source) ||
        !optionalText(object, QStringLiteral("summary"), nugget.summary) ||
        !optionalText(object, QStringLiteral("placement"), placement) ||
        !optionalText(object, QStringLiteral("href"), nugget.href))
        return std::nullopt;
    const auto scale = scaleName ? nuggetScaleFromName(*scaleName) : std::nullopt;
    if (!scale || !title || !source)
        return std::nullopt;
    nugget.scale = *scale;
    nugget.title = *title;
    nugget.source = *source;
    if (placement == QLatin1String("pane"))
        nugget.placement = NuggetPlacement::pane;
    else if (placement == QLatin1String("page"))
        nugget.placement = NuggetPlacement::page;
    else if (placement == QLatin1String("thread"))
        nugget.placement = NuggetPlacement::thread;

    const QJsonValue atoms = object.value(QStringLiteral("atoms"));
    if (atoms.isArray()) {
        for (const QJsonValue& entry : atoms.toArray()) {
            if (!entry.isObject())
                continue;
            NuggetAtom atom;
            const QJsonObject o = entry.toObject();
            if (!optionalText(o, QStringLiteral("label"), atom.label) ||
                !optionalText(o, QStringLiteral("value"), atom.value))
                return std::nullopt;
            nugget.atoms.append(atom);
        }
    }
    const QJsonValue related = object.value(QStringLiteral("related"));
    if (related.isArray()) {
        for (const QJsonValue& entry : related.toArray()) {
            if (!entry.isObject())
                continue;
            if (auto child = parseNugget(entry.toObject()))
                nugget.related.append(std::move(*child));
        }
    }
    const QJsonValue sections = object.value(QStringLiteral("sections"));
    if (sections.isArray()) {
        for (const QJsonValue& entry : sections.toArray()) {
            if (!entry.isObject())
                continue;
            const QJsonObject o = entry.toObject();
            std::optional<QString> sectionTitle, body;
            if (!optionalText(o, QStringLiteral("title"), sectionTitle) ||
                !optionalText(o, QStringLiteral("body"), body))
                return std::nullopt;
            if (sectionTitle && body)
                nugget.sections.append({*sectionTitle, *body});
        }
    }
    return nugget;
}

std::optional<TarvoNugget> parseNuggetMessage(const QString& message) {
    QString text = message.trimmed();
    if (text.startsWith(kPrefix))
        text = text.mid(kPrefix.size()).trimmed();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return parseNugget(document.object());
}

} // namespace tarvo
