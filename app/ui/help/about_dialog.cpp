/*
 * Builds the whole dialog in its constructor, top to bottom: the icon beside the name and
 * versions, one selectable label made from the component table, then a note and a Close button.
 * The table holds untranslated literals, which are translated while they are joined into lines.
 * Nothing is kept in members; the widgets belong to the dialog through Qt's parent links.
 */
#include "ui/help/about_dialog.h"

#include "theme/tarvo_text_style.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>
#include <QtGlobal>

namespace tarvo {

namespace {

// Plain C strings, so that the table can be constexpr. QT_TRANSLATE_NOOP only marks a text for the
// translators; tr() looks it up later, so the context given in the mark must stay this class's
// own, tarvo::AboutDialog.
struct Component {
    const char* name;
    const char* licence;
};

// What the program links and loads, from the distribution's packages.
constexpr Component kComponents[] = {
    {"Qt", "LGPL-3.0"},
    {"Qt WebEngine (Chromium)",
     QT_TRANSLATE_NOOP("tarvo::AboutDialog", "LGPL-3.0; Chromium: BSD-3-Clause and others")},
    {"QCoro", "MIT"},
    {"QtKeychain", "BSD-3-Clause"},
    {"CLD2", "Apache-2.0"},
    {"SQLite", QT_TRANSLATE_NOOP("tarvo::AboutDialog", "Public domain")},
    {QT_TRANSLATE_NOOP("tarvo::AboutDialog", "Hunspell dictionaries"),
     QT_TRANSLATE_NOOP("tarvo::AboutDialog", "As installed by the distribution")},
};

} // namespace

AboutDialog::AboutDialog(const QString& version, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("tarvo.help.about"));
    setWindowTitle(tr("About TARVO"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);

    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("tarvo.help.about.icon"));
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    icon->setAccessibleName(tr("TARVO icon"));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(QStringLiteral("TARVO"), this);
    setTextRole(name, TarvoTextRole::headlineSmall);
    auto* versionLine = new QLabel(tr("Version %1").arg(version), this);
    versionLine->setObjectName(QStringLiteral("tarvo.help.about.version"));
    versionLine->setTextFormat(Qt::PlainText);
    versionLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The first number is fixed when TARVO is compiled, the second is asked of the Qt library
    // loaded at run time; they differ after Qt alone is upgraded.
    auto* qt =
        new QLabel(tr("Built with Qt %1, running on Qt %2")
                       .arg(QString::fromLatin1(QT_VERSION_STR), QString::fromLatin1(qVersion())),
                   this);
    for (QLabel* label : {versionLine, qt})
        setTextRole(label, TarvoTextRole::bodyMedium);
    // Every text here is ours or the library's version; still never read as markup.
    for (QLabel* label : {name, qt})
        label->setTextFormat(Qt::PlainText);
    texts->addWidget(name);
    texts->addWidget(versionLine);
    texts->addWidget(qt);
    top->addLayout(texts, 1);
    layout->addLayout(top);

    auto* heading = new QLabel(tr("Libraries and their licences"), this);
    heading->setTextFormat(Qt::PlainText);
    setTextRole(heading, TarvoTextRole::titleMedium);
    layout->addWidget(heading);
    QStringList lines;
    // A name without a translation comes back from tr() unchanged, so the line for SQLite reads
    // "SQLite — Public domain" in English. Passing both strings to one arg() call keeps a %1 or %2
    // inside either of them from being filled in.
    for (const Component& component : kComponents)
        lines << QStringLiteral("%1 \u2014 %2").arg(tr(component.name), tr(component.licence));
    auto* list = new QLabel(lines.join(u'\n'), this);
    list->setObjectName(QStringLiteral("tarvo.help.about.licences"));
    list->setTextFormat(Qt::PlainText);
    list->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTextRole(list, TarvoTextRole::bodySmall);
    layout->addWidget(list);
    auto* where = new QLabel(
        tr("The full licence texts are in /usr/share/doc of each library's package."), this);
    where->setWordWrap(true);
    setTextRole(where, TarvoTextRole::bodySmall);
    layout->addWidget(where);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so it arrives here as rejected() and ends the dialog the way Esc
    // does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace tarvo
