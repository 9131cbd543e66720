/*
 * Checks from three sides that interface text goes through translation: the German catalogue file,
 * the running home screen and the C++ sources. The catalogue is parsed into messages, which the
 * completeness test checks one by one and the home-screen test uses to excuse texts spelled alike
 * in both languages. A real home page is built on temporary preferences and a fixed clock, and the
 * texts on its visible widgets are collected. A translator has to be installed before the screen
 * it should affect is built, and cleanup() removes it after each data row so the next row starts
 * from the English source texts.
 */
#include "base/ui_translations.h"
#include "home/home_page.h"
#include "home/home_test_support.h"
#include "native/signin/native_login_gate.h"
#include "platform/links/link_listener.h"
#include "platform/preferences/preference_store.h"
#include "support/clipped_text.h"
#include "support/event_flush.h"
#include "support/fake_clock.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_theme.h"
#include "ui/navigator.h"
#include "ui/onboarding/google_workspace_onboarding.h"
#include "visible_literal_scan.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The environment variable, when set, wins over the path compiled in, so the same binary can check
// a source tree that lives elsewhere.
QString sourceDir() {
    return qEnvironmentVariable("TARVO_SOURCE_DIR", QStringLiteral(TARVO_TEST_SOURCE_DIR));
}

struct Message {
    QString context;
    QString source;
    QStringList translations; // one, or the plural forms
    QString type;             // "unfinished", "vanished", "obsolete" or empty
    bool numerus = false;
};

// Reads the XML as one flat stream and gives each message the latest context name seen. A file
// that cannot be opened yields an empty list; an XML error ends the loop with the messages read so
// far.
QList<Message> readCatalogue(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Message> messages;
    QString context;
    QXmlStreamReader xml(&file);
    // readNextStartElement() also returns false at a closing tag, so atEnd() has to decide when
    // the document is over. Without it the loop would stop after the first context.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            Message m{
                context, {}, {}, {}, xml.attributes().value(QLatin1String("numerus")) == u"yes"};
            // Ends at the message's own closing tag. Each branch must consume its child
            // completely, or the loop would take the child's closing tag for the message's and
            // stop early.
            while (xml.readNextStartElement()) {
                if (xml.name() == u"source") {
                    m.source = xml.readElementText();
                } else if (xml.name() == u"translation") {
                    m.type = xml.attributes().value(QLatin1String("type")).toString();
                    // A plural translation holds one child element per form, so a complete German
                    // one gives two entries. Otherwise the element's own text is the single entry,
                    // even when it is empty.
                    if (m.numerus) {
                        while (xml.readNextStartElement())
                            m.translations << xml.readElementText();
                    } else {
                        m.translations << xml.readElementText();
                    }
                } else {
                    xml.skipCurrentElement();
                }
            }
            messages << m;
        }
    }
    return messages;
}

// %1, %L2, %n: what the program fills in, so a translation keeps each of them.
QStringList placeholders(const QString& text) {
    // The whole marker is kept, so %L1 and %1 count as different.
    static const QRegularExpression marker(QStringLiteral("%L?(\\d+|n)"));
    QStringList found;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found << it.next().captured(0);
    // Sorted because a translation may reorder its markers: "%2 of %1" and "%1 of %2" both give
    // %1, %2. Repeats stay in the list, so their number has to match too.
    found.sort();
    return found;
}

// Qt writes a literal ampersand as a doubled one, so pairs are removed before counting: "Save &&
// &Quit" gives 1.
qsizetype accelerators(QString text) {
    return text.remove(QStringLiteral("&&")).count(u'&');
}

// Deleting a QTranslator also takes it out of the application. The search covers translators
// parented to qApp; one with another parent would stay installed.
void removeTranslators() {
    qDeleteAll(qApp->findChildren<QTranslator*>());
}

// Every text a person sees or hears on the widgets under root.
QStringList shownTexts(QWidget* root) {
    QStringList texts;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // isVisibleTo() asks whether the widget would show if root did, so texts on hidden pages
        // are left out.
        if (!w->isVisibleTo(root))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        texts << w->toolTip() << w->accessibleName();
    }
    texts.removeAll(QString());
    texts.removeDuplicates();
    return texts;
}

// The home screen as the app shows it: themed, on a navigator, at the smallest window size.
struct Screen {
    // Declaration order matters: prefs needs dir, daypart needs clock, and gate needs clock and
    // prefs. Destruction runs in reverse, so window and its child widgets go before the objects
    // they were given pointers to.
    QTemporaryDir dir;
    platform::PreferenceStore prefs{dir.filePath(QStringLiteral("tarvo.conf"))};
    RecordingLauncher launcher;
    platform::LinkListener links;
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(12, 0))};
    DaypartController daypart{nullptr, clock};
    NativeLoginGate gate{clock, &prefs};
    QWidget window;
    HomePage* home = nullptr;

    explicit Screen(const OnboardingState& stored) {
        QVERIFY(stored.save(prefs));
        auto* navigator = new Navigator(&window);
        HomeServices services = homeServices(prefs, gate, clock);
        services.launcher = &launcher;
        services.links = &links;
        home = new HomePage(std::move(services), navigator, &daypart);
        navigator->addWidget(home);
        applyTarvoTheme(&window, buildTarvoTheme(daypart.palette()));
        window.resize(880, 600);
        navigator->resize(880, 600);
        window.show();
        home->start();
        // Bootstrap may finish in a later turn of the event loop, so this polls for it. Flushing
        // posted events then lets pending updates land before a test reads any text.
        QTRY_VERIFY(home->controller().bootstrapFinished());
        QVERIFY(flushPostedEvents());
    }
};

// The name and address have to match the users pattern in homeScreenIsGerman(), or they could be
// reported there as untranslated.
OnboardingState signedInState() {
    return OnboardingState{}.copyWith({.completedGoogleSignIn = true,
                                       .userEmail = QStringLiteral("ada@halvern.io"),
                                       .userId = QStringLiteral("u-1"),
                                       .userName = QStringLiteral("Ada Lovelace")});
}

} // namespace

class TranslationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { removeTranslators(); }

    // Every message is translated and finished, and keeps what the program and Qt read.
    void germanCatalogueIsComplete() {
        const QList<Message> messages =
            readCatalogue(sourceDir() + QStringLiteral("/translations/tarvo_de.ts"));
        // An unreadable file also gives an empty list, and the loop below would then pass without
        // checking anything.
        QVERIFY(!messages.isEmpty());
        for (const Message& m : messages) {
            const QString where = m.context + QStringLiteral(": \"") + m.source + u'"';
            QVERIFY2(m.type.isEmpty(), qPrintable(where + QStringLiteral(" is ") + m.type));
            // German has a singular and a plural.
            QVERIFY2(m.translations.size() == (m.numerus ? 2 : 1), qPrintable(where));
            for (const QString& t : m.translations) {
                // A blank translation is accepted only where the source is blank as well.
                QVERIFY2(!t.trimmed().isEmpty() || m.source.trimmed().isEmpty(), qPrintable(where));
                // Plural forms only have to keep %n; the marker, accelerator and edge-space
                // comparisons below apply to single translations.
                if (m.numerus) {
                    QVERIFY2(t.contains(QStringLiteral("%n")), qPrintable(where));
                    continue;
                }
                QCOMPARE(placeholders(t), placeholders(m.source));
                QVERIFY2(accelerators(t) == accelerators(m.source), qPrintable(where));
                // Fragments joined with other text keep their spaces at the ends.
                QVERIFY2(t.startsWith(u' ') == m.source.startsWith(u' ') &&
                             t.endsWith(u' ') == m.source.endsWith(u' '),
                         qPrintable(where));
            }
        }
    }

    // The user's languages, most wanted first: the first with a catalogue is used, unless an
    // English one comes before it (the source texts are English).
    void languageChoice_data() {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("shown");
        const QString german = QStringLiteral("Weiter mit Google");
        const QString english = QStringLiteral("Continue with Google");
        QTest::newRow("German") << QStringList{QStringLiteral("de")} << QStringLiteral("de")
                                << german;
        QTest::newRow("Austrian German falls back to German")
            << QStringList{QStringLiteral("de-AT"), QStringLiteral("de")} << QStringLiteral("de")
            << german;
        QTest::newRow("a language without a catalogue is passed over")
            << QStringList{QStringLiteral("fr-FR"), QStringLiteral("de-DE")} << QStringLiteral("de")
            << german;
        QTest::newRow("English first wins")
            << QStringList{QStringLiteral("en-GB"), QStringLiteral("de")} << QString() << english;
        QTest::newRow("the C locale") << QStringList{QStringLiteral("C")} << QString() << english;
        QTest::newRow("none") << QStringList{} << QString() << english;
        // The tag begins with "en" but has a catalogue of its own, so the rule that English wins
        // must not catch it. The name comes back with an underscore.
        QTest::newRow("pseudo-locale")
            << QStringList{QStringLiteral("en-XA")} << QStringLiteral("en_XA")
            << QStringLiteral("[Çöñţîñûé ŵîţĥ Ĝööĝļé~~~~~~~~]");
    }
    void languageChoice() {
        QFETCH(QStringList, languages);
        QFETCH(QString, installed);
        QFETCH(QString, shown);
        QCOMPARE(installUiTranslations(*qApp, languages), installed);
        // translate() returns the source text when no translator matches the context and text,
        // which is what the English rows expect.
        QCOMPARE(QCoreApplication::translate("tarvo::WelcomePanel", "Continue with Google"), shown);
    }

    // Under LANGUAGE=de the real home screen shows German: a text it shows in English too is
    // one that did not go through the catalogue, unless German spells it the same or it is the
    // user's own.
    void homeScreenIsGerman_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed-in home") << true;
        QTest::newRow("first launch") << false;
    }
    void homeScreenIsGerman() {
        QFETCH(bool, signedIn);
        const OnboardingState state = signedIn ? signedInState() : OnboardingState{};
        QStringList english;
        {
            // The English texts must be read before a translator is installed. The braces destroy
            // this screen before the German one is built.
            Screen s(state);
            english = shownTexts(s.home);
        }
        QCOMPARE(installUiTranslations(*qApp, QLocale::system().uiLanguages()),
                 QStringLiteral("de"));
        Screen s(state);
        const QStringList german = shownTexts(s.home);
        QSet<QString> spelledAlike;
        for (const Message& m :
             readCatalogue(sourceDir() + QStringLiteral("/translations/tarvo_de.ts"))) {
            // The context is not compared, so a text spelled alike in one context is excused
            // anywhere on the screen.
            if (m.translations.value(0) == m.source)
                spelledAlike << m.source;
        }
        // Texts that stay the same in either language: the user's name and address, localhost, a
        // text ending in the app's name, and a version such as "v1".
        static const QRegularExpression users(QStringLiteral("Ada|@|localhost|TARVO$|^v\\d"));
        QStringList leftInEnglish;
        for (const QString& text : german) {
            // The last condition needs two lower-case ASCII letters in a row, so "12:00" or "OK"
            // is not reported.
            if (english.contains(text) && !spelledAlike.contains(text) && !text.contains(users) &&
                text.contains(QRegularExpression(QStringLiteral("[a-z]{2}"))))
                leftInEnglish << text;
        }
        QVERIFY2(leftInEnglish.isEmpty(), qPrintable(leftInEnglish.join(QStringLiteral(" | "))));
        // An empty or wrong page would have nothing left in English, so a known German text must
        // be present too.
        QVERIFY(german.contains(signedIn ? QStringLiteral("Ihre Bereiche")
                                         : QStringLiteral("Willkommen bei TARVO")));
    }

    // The pseudo-locale makes every text longer: the smallest window still shows each whole.
    void pseudoLocaleFitsTheSmallestWindow_data() {
        QTest::addColumn<int>("kind"); // 0 signed-in home, 1 onboarding, 2 its sign-in step
        QTest::newRow("signed-in home") << 0;
        QTest::newRow("onboarding") << 1;
        QTest::newRow("onboarding sign-in step") << 2;
    }
    void pseudoLocaleFitsTheSmallestWindow() {
        QFETCH(int, kind);
        QCOMPARE(installUiTranslations(*qApp, {QStringLiteral("en-XA")}), QStringLiteral("en_XA"));
        Screen s(kind == 0 ? signedInState() : OnboardingState{});
        if (kind == 2) {
            auto* onboarding = s.window.findChild<GoogleWorkspaceOnboarding*>();
            QVERIFY(onboarding);
            onboarding->skipToSignIn();
            QVERIFY(flushPostedEvents());
        }
        // Shows that padded pseudo-locale text really is on screen; with plain English texts the
        // fit check below would prove little.
        QVERIFY(shownTexts(s.home).join(u' ').contains(QStringLiteral("~]")));
        // Retried because the layout may need several turns of the event loop to settle.
        QTRY_VERIFY2(firstClippedText(s.home).isEmpty(), qPrintable(firstClippedText(s.home)));
    }

    void scanFindsRawLiterals_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("found");
        QTest::newRow("label text")
            << QStringLiteral("l->setText(QStringLiteral(\"Hello\"));") << 1;
        // The arguments before the literal may contain line breaks and calls nested two deep, here
        // color() inside icon().
        QTest::newRow("button over lines")
            << QStringLiteral("new QPushButton(icon(Kind::a, color(p.ink)),\n    "
                              "QStringLiteral(\"Go on\"), this);")
            << 1;
        QTest::newRow("menu item after the menu")
            << QStringLiteral("addItem(menu, u\"Quit\"_s, {}, quit);") << 1;
        // The scan takes the first literal, "On". The text before it ends in "?", not in a
        // comparison, so it counts.
        QTest::newRow("one branch untranslated")
            << QStringLiteral("b->setToolTip(on ? QStringLiteral(\"On\") : tr(\"Off\"));") << 1;
        // The text before the literal ends in "==", so the literal is an operand and is skipped.
        QTest::newRow("compared, not shown")
            << QStringLiteral("l->setText(mode == QLatin1String(\"memory\") ? a() : b());") << 0;
        // The pattern cannot step inside tr( to reach a quote, so a wrapped literal does not
        // match.
        QTest::newRow("translated") << QStringLiteral("l->setText(tr(\"Hello\"));\n"
                                                      "l->setAccessibleName(QCoreApplication::"
                                                      "translate(\"ctx\", \"Hi\"));")
                                    << 0;
        // Zero for two reasons: setObjectName() is not a scanned call, and " · " contains no
        // letter.
        QTest::newRow("not shown") << QStringLiteral("w->setObjectName(QStringLiteral(\"a.b\"));\n"
                                                     "l->setText(QStringLiteral(\" · \"));")
                                   << 0;
    }
    void scanFindsRawLiterals() {
        QFETCH(QString, code);
        QFETCH(int, found);
        QCOMPARE(untranslatedLiterals(code, QStringLiteral("x.cpp")).size(), found);
    }

    // No text reaches the screen past the translator in the app's and the program's sources.
    void everyShownTextIsTranslated() {
        QStringList found;
        for (const QString& root : {QStringLiteral("/app"), QStringLiteral("/host")}) {
            QDirIterator it(sourceDir() + root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                // Cuts off the source directory and the slash after it: with "/src",
                // "/src/app/a.cpp" is reported as "app/a.cpp".
                found << untranslatedLiterals(QString::fromUtf8(file.readAll()),
                                              file.fileName().mid(sourceDir().size() + 1));
            }
        }
        // Hits from all files are gathered first, so one failure lists every place to change.
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_MAIN(TranslationsTest)
#include "test_translations.moc"
