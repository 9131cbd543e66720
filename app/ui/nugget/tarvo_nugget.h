#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tarvo {

enum class NuggetScale { atom, molecule, organism, template_, page };
enum class NuggetPlacement { pane, page, thread };

// "atom", "molecule", "organism", "template", "page".
QString nuggetScaleName(NuggetScale scale);
std::optional<NuggetScale> nuggetScaleFromName(const QString& name);

struct NuggetAtom {
    std::optional<QString> label;
    std::optional<QString> value;
};

struct NuggetSection {
    QString title;
    QString body;
};

// A structured card of content the workspace page hands to the app to show natively.
struct TarvoNugget {
    NuggetScale scale = NuggetScale::atom;
    QString source;
    QString title;
    std::optional<QString> summary;
    QList<NuggetAtom> atoms;
    QList<TarvoNugget> related;
    QList<NuggetSection> sections;
    std::optional<NuggetPlacement> placement;
    std::optional<QString> href;
};

} // namespace tarvo
