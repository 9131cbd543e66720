/*
 * Builds and shows the messages about a settings file that could not be read or saved. start()
 * asks the store for its load report and speaks only after a recovery, while save failures arrive
 * by signal at any time after construction. Both paths end in say(), which remembers the text and
 * shows it over the window. The two text builders are static and depend only on what they are
 * given, apart from recoveredText reading the damaged file from disk.
 */
#include "settings_file_notice.h"

#include "platform/preferences/preference_store.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_snack.h"

#include <QFile>
#include <QWidget>

namespace tarvo {

namespace {

using Report = platform::PreferenceStore::LoadReport;

// What a user would miss, by a key that is always there once it was set.
struct Group {
    // Compared with the kept keys and also searched for as raw bytes in the damaged file, so it
    // must be spelled exactly as stored.
    const char* key;
    const char* name;
};
// The order here is the order in which the message names the losses.
constexpr Group kGroups[] = {
    {"tarvo.onboarding.google", QT_TRANSLATE_NOOP("SettingsFileNotice", "your sign-in")},
    {"tarvo.onboarding.ws_id", QT_TRANSLATE_NOOP("SettingsFileNotice", "your chosen space")},
    {"tarvo.window.geometry", QT_TRANSLATE_NOOP("SettingsFileNotice", "the window's place")},
};

} // namespace

SettingsFileNotice::SettingsFileNotice(platform::PreferenceStore* store, QWidget* window,
                                       DaypartController* daypart, QObject* parent)
    : QObject(parent)
    , store_(store)
    , window_(window)
    , daypart_(daypart) {
    if (!store)
        return;
    connect(store, &platform::PreferenceStore::saveFailed, this,
            [this](platform::WriteProblem problem, const QString& detail) {
                // One notice a run: the flag is never cleared, so later failed saves do not show
                // the message again.
                if (toldSaveFailure_ || !store_)
                    return;
                toldSaveFailure_ = true;
                say(saveFailedText(problem, detail, store_->path()));
            });
}

void SettingsFileNotice::start() {
    if (store_ && store_->loadReport().kind == Report::Kind::recovered)
        say(recoveredText(*store_));
}

QString SettingsFileNotice::recoveredText(const platform::PreferenceStore& store) {
    const Report& report = store.loadReport();
    // A setting was reset when the damaged file names it and it could not be read back; what
    // the file never held was not lost.
    QFile broken(report.brokenCopy.isEmpty() ? store.path() : report.brokenCopy);
    // A file that cannot be opened gives empty bytes, so no group matches and the message stays
    // general.
    const QByteArray damaged = broken.open(QIODevice::ReadOnly) ? broken.readAll() : QByteArray();
    QStringList reset;
    for (const Group& group : kGroups) {
        // If the file names the sign-in and space keys and only the space key was kept, just "your
        // sign-in" is listed; a window place the file never named is left out.
        if (!report.keptKeys.contains(QLatin1String(group.key)) && damaged.contains(group.key))
            reset.append(tr(group.name));
    }
    // Nothing kept means everything was reset, whatever the groups say; losses outside the groups
    // get the vaguer "Some settings".
    const QString what =
        report.keptKeys.isEmpty() ? tr("All settings were reset.")
        : reset.isEmpty()
            ? tr("Some settings were reset.")
            : tr("These settings were reset: %1.").arg(reset.join(QStringLiteral(", ")));
    // Without a copy the message names the settings file itself. Passing all values to one arg()
    // call keeps a %1 inside a path or detail from being taken as a placeholder.
    if (report.brokenCopy.isEmpty())
        return tr("TARVO could not read its settings file %1 (%2). %3")
            .arg(store.path(), report.detail, what);
    return tr("TARVO could not read its settings file (%1); it was kept as %2. %3")
        .arg(report.detail, report.brokenCopy, what);
}

QString SettingsFileNotice::saveFailedText(platform::WriteProblem problem, const QString& detail,
                                           const QString& path) {
    switch (problem) {
    case platform::WriteProblem::diskFull:
        return tr("TARVO could not save its settings: the disk is full");
    case platform::WriteProblem::notWritable:
        return tr("TARVO could not save its settings: %1 cannot be written (%2). Changes last "
                  "until TARVO quits.")
            .arg(path, detail);
    case platform::WriteProblem::none:
    case platform::WriteProblem::other:
        break;
    }
    return tr("TARVO could not save its settings to %1 (%2). Changes last until TARVO quits.")
        .arg(path, detail);
}

void SettingsFileNotice::say(const QString& message) {
    // Recorded even when the window is gone and nothing can be shown.
    lastMessage_ = message;
    if (window_)
        TarvoSnack::show(window_, message, daypart_);
}

} // namespace tarvo
