// The Spelling and Downloads sections of the settings, on a real preference file: which
// dictionaries show, what a change keeps, and where the sections sit on the page.

#include "home/settings_sections.h"
#include "home/spelling_downloads_sections.h"
#include "platform/preferences/preference_store.h"
#include "platform/spelling/spelling_dictionaries.h"
#include "ui/downloads/download_place.h"
#include "ui/settings/downloads_section.h"
#include "ui/settings/setting_switch.h"
#include "ui/settings/spelling_section.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace tarvo;
namespace spelling = tarvo::platform::spelling;

// Builds the Spelling and Downloads sections over a preference file in a temporary directory,
// changes them through their rows, and reads the result from the store or from a second section
// built on it. init() runs before each test function and opens a new store on a new file, so no
// preference carries over. The dictionary folder is passed through an environment variable of the
// whole process and stays set afterwards, so a test that depends on installed dictionaries has to
// call installDictionaries() before it builds its section.
class SpellingDownloadsSettingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Declared after dir_, so it is destroyed first and the store is gone before its directory is
    // removed.
    std::unique_ptr<platform::PreferenceStore> store_;
    int next_ = 0;

    // Gives a path not handed out before, without creating anything. In a full run the first
    // init() gets "tarvo.conf1", the second "tarvo.conf2", and the dictionary folder of that
    // second test "dictionaries-3".
    QString fresh(const QString& name) { return dir_.filePath(name + QString::number(++next_)); }

    // Dictionaries for `languages` where the web engine looks for them.
    void installDictionaries(const QStringList& languages) {
        const QString folder = fresh(QStringLiteral("dictionaries-"));
        QVERIFY(QDir().mkpath(folder));
        for (const QString& language : languages) {
            QFile file(folder + u'/' + language + QStringLiteral(".bdic"));
            // Opening for writing creates the file and leaves it empty; a dictionary counts as
            // installed by its file name, such as de-DE.bdic. With no languages the folder exists
            // but holds nothing.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        qputenv("QTWEBENGINE_DICTIONARIES_PATH", QFile::encodeName(folder));
    }

    // Returns the language codes of the rows that are on, taken from the part of the object name
    // after the last dot: "tarvo.settings.spelling.de-DE" gives "de-DE".
    static QStringList checkedRows(QWidget* section) {
        QStringList on;
        for (auto* row : section->findChildren<SettingSwitch*>()) {
            if (row->isChecked())
                on << row->objectName().section(u'.', -1);
        }
        return on;
    }

private Q_SLOTS:
    void init() {
        store_ = std::make_unique<platform::PreferenceStore>(fresh(QStringLiteral("tarvo.conf")));
    }

    void sectionsInOrder() {
        SettingsSources sources;
        // Only the store is filled in; the other sources keep their defaults, and all five
        // sections must still be listed.
        sources.store = store_.get();
        QStringList ids;
        QStringList titles;
        for (const SettingsPage::Section& section : settingsSections(sources)) {
            ids << section.id;
            titles << section.title;
        }
        const QStringList order =
            QStringLiteral("notifications appearance spelling downloads sitePermissions")
                .split(u' ');
        QCOMPARE(ids, order);
        QCOMPARE(titles.mid(2, 2), QStringLiteral("Spelling Downloads").split(u' '));
    }

    // One row per installed dictionary under a readable name; several may be on, and what is on
    // is what the preference keeps.
    void spellingRowsKeepTheChoice() {
        installDictionaries({QStringLiteral("de-DE"), QStringLiteral("en-US")});
        // The choice is stored before the section is built, so the rows have to pick up their
        // first state from the store.
        QVERIFY(spelling::setChosenLanguages(*store_, {QStringLiteral("de-DE")}));
        std::unique_ptr<QWidget> section(spellingSettingsSection(store_.get(), nullptr));
        const auto rows = section->findChildren<SettingSwitch*>();
        QCOMPARE(rows.size(), 2);
        auto* english =
            section->findChild<SettingSwitch*>(QStringLiteral("tarvo.settings.spelling.en-US"));
        QVERIFY(english);
        // The row's own text() stays empty, so the readable name has to be looked for in
        // accessibleName().
        QCOMPARE(english->text(), QString());
        QCOMPARE(english->accessibleName(), QStringLiteral("English (United States)"));
        QCOMPARE(checkedRows(section.get()), QStringList{QStringLiteral("de-DE")});

        english->click();
        // German was on first, yet en-US comes first in the list, so the stored order is not the
        // order of choosing.
        QCOMPARE(spelling::chosenLanguages(*store_),
                 std::optional(QStringList{QStringLiteral("en-US"), QStringLiteral("de-DE")}));
        // All off is a choice of its own: no spell check, not the locale's dictionary again.
        english->click();
        section->findChild<SettingSwitch*>(QStringLiteral("tarvo.settings.spelling.de-DE"))
            ->click();
        // The optional holds an empty list, which differs from an optional with no value.
        QCOMPARE(spelling::chosenLanguages(*store_), std::optional(QStringList{}));
        // The locale en_US has a matching dictionary installed here, so a fallback to the locale
        // would return en-US and fail this check.
        QVERIFY(spelling::languagesFor(spelling::chosenLanguages(*store_), QStringLiteral("en_US"),
                                       spelling::availableLanguages())
                    .isEmpty());
        // A second section on the same store shows what was kept, independent of the state of the
        // first one's widgets.
        std::unique_ptr<QWidget> again(spellingSettingsSection(store_.get(), nullptr));
        QVERIFY(checkedRows(again.get()).isEmpty());
    }

    void spellingWithoutDictionariesSaysSo() {
        installDictionaries({});
        std::unique_ptr<QWidget> section(spellingSettingsSection(store_.get(), nullptr));
        QVERIFY(section->findChildren<SettingSwitch*>().isEmpty());
        auto* intro = section->findChild<QLabel*>(QStringLiteral("tarvo.settings.spelling.intro"));
        QVERIFY(intro->text().startsWith(QLatin1String("No spelling dictionaries")));
    }

    void aChangeNotKeptFlipsBack() {
        // No store is involved: the callbacks stand in for it, and choose() returning false means
        // that the change was not kept.
        SpellingSection::Choices choices;
        choices.installed = {{QStringLiteral("en-GB"), QStringLiteral("English (United Kingdom)")}};
        choices.checked = [] { return QStringList(); };
        choices.choose = [](const QStringList&) { return false; };
        SpellingSection section(std::move(choices));
        auto* row = section.findChild<SettingSwitch*>();
        row->click();
        QVERIFY(!row->isChecked());
        // The section is never shown, so isVisible() would be false for any child. isHidden()
        // tells whether the label itself is hidden.
        QVERIFY(!section.findChild<QLabel*>(QStringLiteral("tarvo.settings.spelling.problem"))
                     ->isHidden());
    }

    void askWhereToSaveIsOffUntilTurnedOn() {
        std::unique_ptr<QWidget> section(downloadsSettingsSection(store_.get(), nullptr));
        auto* ask =
            section->findChild<SettingSwitch*>(QStringLiteral("tarvo.settings.downloads.askWhere"));
        QVERIFY(ask);
        QCOMPARE(ask->accessibleName(), QStringLiteral("Ask where to save each file"));
        QVERIFY(!ask->isChecked());
        ask->click();
        QCOMPARE(store_->getBool(QLatin1String(downloads::askWhereToSaveKey)), std::optional(true));
        std::unique_ptr<QWidget> again(downloadsSettingsSection(store_.get(), nullptr));
        // Without a name findChild() returns the first switch it meets, so this relies on the
        // question being the section's first row.
        QVERIFY(again->findChild<SettingSwitch*>()->isChecked());
    }
};

QTEST_MAIN(SpellingDownloadsSettingsTest)
#include "test_spelling_downloads_settings.moc"
