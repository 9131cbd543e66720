/*
 * Drives ShellPageState with short event scripts and compares the state that results. Each row of
 * transitions_data names its events in order; run() turns them into calls on a fresh state and
 * collects the yes or no answers, after which transitions() checks the flags and the pane. The
 * last test makes its calls directly, for the failed address and the ready mark, which the scripts
 * do not look at.
 */
#include "test_shell_page_state.h"

#include "ui/workspace/shell_page_state.h"

#include <QTest>

namespace tarvo {

namespace {

using Pane = ShellPageState::Pane;

// The page that the scripted failures and crashes report.
const QUrl kAt(QStringLiteral("https://acme.tarvo.work/~ops"));

// Runs the space-separated events on `state`; the answers of the events that give one, as
// "1" (taken) or "0" (refused).
QString run(ShellPageState& state, const QString& events) {
    QString answers;
    // Only loadFailed and rendererEnded give an answer, so the string can be shorter than the
    // script: "start fail end" yields two characters.
    const auto answer = [&answers](bool taken) { answers += taken ? u'1' : u'0'; };
    for (const QString& event : events.split(u' ', Qt::SkipEmptyParts)) {
        if (event == QLatin1String("start"))
            state.pageStarted();
        else if (event == QLatin1String("finish"))
            state.pageFinished();
        else if (event == QLatin1String("fail"))
            answer(state.loadFailed(kAt, QStringLiteral("net::ERR_FAILED")));
        else if (event == QLatin1String("end"))
            answer(state.rendererEnded());
        else if (event == QLatin1String("crash"))
            state.crashed({WebView::RendererEnd::killed, 9, kAt});
        else if (event == QLatin1String("login"))
            state.sentToSignIn(true);
        else if (event == QLatin1String("frameLogin"))
            state.sentToSignIn(false);
        else
            qFatal("unknown event %s", qPrintable(event));
    }
    return answers;
}

} // namespace

// In these rows the cover shows exactly when loading is true and the pane is the page. loading is
// about the first load, while pageLoading follows the engine, so a later start sets only
// pageLoading.
void ShellPageStateTest::transitions_data() {
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<bool>("firstLoadDone");
    QTest::addColumn<bool>("pageLoading");
    QTest::addColumn<Pane>("pane");
    QTest::addColumn<bool>("cover");
    const auto row = [](const char* name, const char* events, const char* answers, bool loading,
                        bool firstLoadDone, bool pageLoading, Pane pane, bool cover) {
        QTest::newRow(name) << QString::fromLatin1(events) << QString::fromLatin1(answers)
                            << loading << firstLoadDone << pageLoading << pane << cover;
    };
    // A new state is already loading and covered before the engine reports a start; pageLoading
    // alone is still false.
    row("new", "", "", true, false, false, Pane::page, true);
    row("first load", "start", "", true, false, true, Pane::page, true);
    row("first load failed", "start fail", "1", false, false, false, Pane::loadError, false);
    // Tried again before any page came: the cover is back.
    row("first load tried again", "start fail start", "1", true, false, true, Pane::page, true);
    row("later load, no cover", "start finish start", "", false, true, true, Pane::page, false);
    // The end of the renderer is taken but leaves the page pane up; the crash pane needs the
    // separate crash event of the next row.
    row("renderer ended, reloading", "start finish end", "1", false, true, false, Pane::page,
        false);
    row("crashed", "start finish end crash", "1", false, true, false, Pane::crashed, false);
    // The load the dead renderer broke off does not turn the crash into a load error.
    row("crash keeps its pane", "start finish end crash fail", "10", false, true, false,
        Pane::crashed, false);
    row("crash gone with the next start", "start finish end crash start", "1", false, true, true,
        Pane::page, false);
    // The failure is taken and the renderer's end refused, hence "10", so the load error stays on
    // view.
    row("renderer end under a failed load", "start fail end", "10", false, false, false,
        Pane::loadError, false);
    // The main frame sent to sign-in: its pane, while the engine may still be loading.
    row("sent to sign-in", "start login", "", false, false, true, Pane::signedOut, false);
    // Sign-in in a frame leaves the page pane in place, yet it ends loading and with it the cover.
    row("a frame sent to sign-in", "start frameLogin", "", false, false, true, Pane::page, false);
    row("sign-in replaces a failed load", "start fail login", "1", false, false, false,
        Pane::signedOut, false);
    row("renderer end under the signed-out pane", "login end", "0", false, false, false,
        Pane::signedOut, false);
    // The load error lies over the signed-out pane without ending it: after another start, in the
    // next row, signed out is back.
    row("failed load over the signed-out pane", "login fail", "1", false, false, false,
        Pane::loadError, false);
    // Signed out lasts until a page finishes, not only until one starts.
    row("signed out through a new start", "login fail start", "1", true, false, true,
        Pane::signedOut, false);
    row("signed out until a page finished", "login start finish", "", false, true, false,
        Pane::page, false);
}

void ShellPageStateTest::transitions() {
    QFETCH(QString, events);
    QFETCH(QString, answers);
    QFETCH(bool, loading);
    QFETCH(bool, firstLoadDone);
    QFETCH(bool, pageLoading);
    QFETCH(Pane, pane);
    QFETCH(bool, cover);
    ShellPageState state;
    QCOMPARE(run(state, events), answers);
    QCOMPARE(state.loading(), loading);
    QCOMPARE(state.firstLoadDone(), firstLoadDone);
    QCOMPARE(state.pageLoading(), pageLoading);
    QCOMPARE(state.pane(), pane);
    QCOMPARE(state.coverShown(), cover);
    // The stored error and crash must come and go with their panes. After "start fail login", for
    // instance, the pane is signedOut and the load error must be gone.
    QCOMPARE(state.loadError().has_value(), state.pane() == Pane::loadError);
    QCOMPARE(state.crash() != nullptr, state.pane() == Pane::crashed);
}

void ShellPageStateTest::failedPageAndReadyMark() {
    ShellPageState state;
    state.pageStarted();
    QVERIFY(state.loadFailed(kAt, QStringLiteral("net::ERR_FAILED")));
    QCOMPARE(state.failedUri(), std::optional<QUrl>(kAt));
    // A failure without a page keeps the one that failed before.
    QVERIFY(state.loadFailed(QUrl(), QStringLiteral("net::ERR_ABORTED")));
    // The empty address does not overwrite kAt, while the error text below is the newer one.
    QCOMPARE(state.failedUri(), std::optional<QUrl>(kAt));
    QCOMPARE(state.loadError(), std::optional<QString>(QStringLiteral("net::ERR_ABORTED")));
    state.pageStarted();
    // A new start forgets the failed address, so it cannot outlive the attempt it belongs to.
    QVERIFY(!state.failedUri());

    // Marked once, by the first page that is not a hand-off page.
    QVERIFY(!state.markReady(true));
    // The hand-off page above was turned down without using up the mark, so the first ordinary
    // page still gets it and the second does not.
    QVERIFY(state.markReady(false));
    QVERIFY(!state.markReady(false));
}

} // namespace tarvo
