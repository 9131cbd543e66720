#include "nugget_parser.h"

#include "base/json_member.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvo {

namespace {

const QString kPrefix = QStringLiteral("tarvo-nugget:v1");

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
    if (!readJsonText(object, QStringLiteral("scale"), scaleName) ||
        !readJsonText(object, QStringLiteral("title"), title) ||
        !readJsonText(object, QStringLiteral("source"), source) ||
        !readJsonText(object, QStringLiteral("summary"), nugget.summary) ||
        !readJsonText(object, QStringLiteral("placement"), placement) ||
        !readJsonText(object, QStringLiteral("href"), nugget.href))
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
            if (!readJsonText(o, QStringLiteral("label"), atom.label) ||
                !readJsonText(o, QStringLiteral("value"), atom.value))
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
            if (!readJsonText(o, QStringLiteral("title"), sectionTitle) ||
                !readJsonText(o, QStringLiteral("body"), body))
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
