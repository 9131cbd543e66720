// Zoom, find in page, downloads, spell check and site permissions in the workspace shell, with
// the real web engine against tarvo-standin.

#include "config/tarvo_config.h"
#include "support/loopback_http_server.h"
#include "support/recording_launcher.h"
#include "support/standin_fixture.h"
#include "support/standin_namespace.h"
#include "ui/downloads/download_list.h"
#include "ui/downloads/downloads_panel.h"
#include "ui/web/site_settings_store.h"
#include "ui/web/web_storage.h"
#include "ui/workspace/find_bar.h"
#include "ui/workspace/workspace_shell_page.h"
#include "web/qt_web_view.h"
#include "web/site_permissions.h"
#include "web/web_notifications.h"
#include "web/web_page.h"
#include "web/web_profile.h"
#include "web/web_view_factory.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWheelEvent>
#include <memory>
#include <qcorotask.h>

using namespace tarvo;

namespace {

const QString workspaceHost = QStringLiteral("tarvo.halvern.localhost");

// Waits in a nested event loop, so the engine's signals and timers go on being served while the
// test reads like straight-line code. Scripts run for their effect end in 'ok' to give back a
// plain string instead of a DOM object or undefined.
std::optional<QString> evaluate(WebView* view, const QString& script) {
    return QCoro::waitFor(view->runScriptWithResult(script, 30000));
}

// Puts the word once in each paragraph and numbers the paragraphs from 0. With 7 paragraphs the
// word matches seven times and "number 0" once, which findCountsTheMatches uses to choose its
// starting match. The word goes in as raw HTML, without escaping.
QString pageWithWord(const QString& word, int times) {
    QString body;
    for (int i = 0; i < times; ++i)
        body += QStringLiteral("<p>") + word + QStringLiteral(" number ") + QString::number(i) +
                QStringLiteral("</p>");
    return QStringLiteral("<!doctype html><html><head><title>probe</title></head><body>") + body +
           QStringLiteral("</body></html>");
}

} // namespace

class TestWebComfortsE2e : public QObject {
    Q_OBJECT

    test::StandinFixture standin_;
    // Holds the web storage for the whole run and is deleted with the test object, after the last
    // test.
    QTemporaryDir dir_;
    // Notes down the files it is asked to open, so that clicking Open can be checked by the path.
    // The shells keep a pointer to it, so it has to outlive them.
    test::RecordingLauncher launcher_;

    // A signed-in shell on the workspace, shown and active.
    std::unique_ptr<WorkspaceShellPage>
    openShell(std::function<std::optional<QString>(const QString&)> downloadPlace = {}) {
        const QJsonObject code =
            standin_
                .control("POST", QStringLiteral("/control/codes"),
                         QJsonObject{{QStringLiteral("workspaceHost"), workspaceHost}})
                .json();
        WorkspacePageConfig config;
        config.initialPath = QStringLiteral("/~general");
        config.handoffCode = QUrlQuery(QUrl(code[QStringLiteral("link")].toString()))
                                 .queryItemValue(QStringLiteral("code"));
        config.workspaceHost = workspaceHost;
        WorkspaceShellServices services;
        services.launcher = &launcher_;
        services.webViewFactory = [](QWidget* parent) { return createWebView(parent); };
        // Empty unless a test passes a function, as aChosenPlaceDecides does. What that function
        // captures by reference must live longer than the returned page.
        services.downloadPlace = std::move(downloadPlace);
        auto page = std::make_unique<WorkspaceShellPage>(config, services);
        page->resize(1100, 760);
        page->show();
        page->activateWindow();
        // Focus checks and shortcuts depend on an active window. A failure here only warns,
        // because a helper that returns a value can't use QVERIFY; the checks in the calling test
        // then decide.
        if (!QTest::qWaitForWindowActive(page.get()))
            qWarning("the shell's window did not become active");
        // Both conditions are needed: the first load must have happened, and no navigation may
        // still be running, or the test's first keys could go to a page about to be replaced.
        if (!QTest::qWaitFor([&] { return page->firstLoadDone() && !page->loading(); }, 60000))
            qWarning("the shell's first page did not load");
        return page;
    }

    // Serves `html` at `path` on the workspace host and shows it in the shell.
    bool show(WorkspaceShellPage& page, const QString& path, const QString& html) {
        // The route has to be there before the navigation asks for it. cleanup removes it after
        // the test.
        standin_.control("POST", QStringLiteral("/control/routes"),
                         QJsonObject{{QStringLiteral("host"), workspaceHost},
                                     {QStringLiteral("path"), path},
                                     {QStringLiteral("body"), html},
                                     {QStringLiteral("contentType"),
                                      QStringLiteral("text/html; charset=utf-8")}});
        page.navigatePath(path);
        // Waiting for `loading` to end isn't enough, as it may not have begun yet and the old page
        // would pass. The path shows that the new page has taken over. Callers have to check the
        // result.
        return QTest::qWaitFor(
            [&] { return page.webView()->url().path() == path && !page.loading(); }, 30000);
    }

    // QWebEngineView takes input through a child widget that it names as its focus proxy. Events
    // sent to the outer view wouldn't reach the page, so the view itself is only the fallback when
    // there is no proxy.
    static QWidget* renderWidget(WorkspaceShellPage& page) {
        QWidget* view = page.webView()->widget();
        return view->focusProxy() ? view->focusProxy() : view;
    }

private Q_SLOTS:
    // Runs once before the tests, and the order matters: flags, storage folder and mode have to be
    // in place before the first shell or profile makes use of them.
    void initTestCase() {
        // Chromium reads these flags when the engine starts, so later changes have no effect. A
        // value set from outside wins, which lets a machine bring its own flags.
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        TARVO_START_STANDIN(standin_);
        TarvoConfig::setLaunchDeveloperMode(true);
        // Keeps the run's web storage inside the temporary folder, away from the storage of the
        // user running the tests.
        WebStorage::setAppDir(dir_.filePath(QStringLiteral("web")));
    }

    // Runs after every test, failed ones included, so no reply reaches the next test. It clears
    // routes only: site settings stay, and tests that count downloads from zero clear the list
    // themselves.
    void cleanup() { standin_.control("DELETE", QStringLiteral("/control/routes")); }

    void zoomKeysAreKeptPerHost() {
        const QString settings = WebProfile::siteSettingsPath(WebProfile::app());
        {
            // The inner block ends the first shell before the second one opens, so the zoom found
            // there can't come from a window still open.
            auto page = openShell();
            WebView* view = page->webView();
            QCOMPARE(view->zoomFactor(), 1.0);
            QWidget* keys = renderWidget(*page);
            // From 1.0 one press gives 1.1. The two Ctrl+minus presses after it pass 1.0 and end
            // at 0.9, which shows that both were counted.
            QTest::keyClick(keys, Qt::Key_Equal, Qt::ControlModifier);
            QTRY_COMPARE(view->zoomFactor(), 1.1);
            QTest::keyClick(keys, Qt::Key_Minus, Qt::ControlModifier);
            QTest::keyClick(keys, Qt::Key_Minus, Qt::ControlModifier);
            QTRY_COMPARE(view->zoomFactor(), 0.9);
            // A fresh store reads the file, so this checks what was saved and not just what the
            // view shows.
            QCOMPARE(SiteSettingsStore(settings).zoomFor(workspaceHost), 0.9);

            // Ctrl+wheel goes one level a notch.
            QWidget* target = renderWidget(*page);
            const QPointF at(200, 200);
            // Wheel angles come in eighths of a degree: 120 is 15 degrees, one notch on a common
            // mouse. A positive value turns the wheel away from the user, here from 0.9 in to 1.0.
            QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            // sendEvent returns after the event was handled, so the zoom can be compared at once,
            // without QTRY.
            QApplication::sendEvent(target, &wheel);
            QCOMPARE(view->zoomFactor(), 1.0);
            // Leaves a zoom other than the default, since the new window below would show 1.0 even
            // if nothing had been kept.
            QTest::keyClick(keys, Qt::Key_Equal, Qt::ControlModifier);
            QTRY_COMPARE(view->zoomFactor(), 1.1);
        }
        // A new window on the same host starts at the kept zoom; Ctrl+0 forgets it.
        auto page = openShell();
        QTRY_COMPARE(page->webView()->zoomFactor(), 1.1);
        // Also puts the shared settings back, so that later shells on this host start at 1.0.
        QTest::keyClick(renderWidget(*page), Qt::Key_0, Qt::ControlModifier);
        QTRY_COMPARE(page->webView()->zoomFactor(), 1.0);
        QCOMPARE(SiteSettingsStore(settings).zoomFor(workspaceHost), 1.0);
    }

    void findCountsTheMatches() {
        auto page = openShell();
        // Seven matches, one in each paragraph; the counts below depend on this number.
        QVERIFY(show(*page, QStringLiteral("/find-probe"),
                     pageWithWord(QStringLiteral("lighthouse"), 7)));
        FindBar* bar = page->findBar();
        QVERIFY(!bar->isVisible());
        QTest::keyClick(renderWidget(*page), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(bar->isVisible());
        auto* field = bar->findChild<QLineEdit*>(QStringLiteral("tarvo.shell.findField"));
        auto* count = bar->findChild<QLabel*>(QStringLiteral("tarvo.shell.findCount"));
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("lighthouse"));
        // Typed letter by letter, the engine may move on a match while the word grows; the
        // count is what matters.
        QTRY_VERIFY(count->text().endsWith(QLatin1String(" of 7")));
        // Takes the number before the first space, so "3 of 7" gives 3. "No matches" gives 0, as
        // toInt fails on "No".
        const auto active = [&] { return count->text().section(u' ', 0, 0).toInt(); };
        const int first = active();
        // Return goes to the next match and wraps at the end. With seven matches `first % 7 + 1`
        // turns 3 into 4 and 7 into 1, so the check holds wherever the typing left the active
        // match.
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(active(), first % 7 + 1);
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE(active(), first);
        // From the first match, back wraps to the last.
        field->setText(QStringLiteral("number 0"));
        // This text matches only in the first paragraph, so the active match is now certain to be
        // there. Searching for the word again then starts at 1 of 7, which gives the step back a
        // known place to start from.
        QTRY_COMPARE(count->text(), QStringLiteral("1 of 1"));
        field->setText(QStringLiteral("lighthouse"));
        QTRY_COMPARE(count->text(), QStringLiteral("1 of 7"));
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE(count->text(), QStringLiteral("7 of 7"));
        // The keys add to the text already in the field, so the search is for "lighthousezzz".
        QTest::keyClicks(field, QStringLiteral("zzz"));
        QTRY_COMPARE(count->text(), QStringLiteral("No matches"));
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        // The focus has to go back to the page, or the user's next keys would go nowhere. It may
        // follow a moment after the bar is hidden, hence the wait.
        QTRY_VERIFY(renderWidget(*page)->hasFocus());
    }

    void downloadsLandUnderAUniqueName() {
        auto page = openShell();
        QTemporaryDir folder;
        DownloadList* list = page->webView()->downloads();
        QVERIFY(list);
        list->setDirectory(folder.path());
        {
            // The block closes the file before the download starts, so "mine" is on disk when the
            // name is chosen and when the content is compared later.
            QFile existing(folder.filePath(QStringLiteral("report.txt")));
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("mine");
        }
        // The attachment header makes the engine download the text. Without it text/plain would
        // open as a page.
        standin_.control(
            "POST", QStringLiteral("/control/routes"),
            QJsonObject{{QStringLiteral("host"), workspaceHost},
                        {QStringLiteral("path"), QStringLiteral("/files/report.txt")},
                        {QStringLiteral("body"), QStringLiteral("quarterly numbers")},
                        {QStringLiteral("contentType"), QStringLiteral("text/plain")},
                        {QStringLiteral("headers"),
                         QJsonObject{{QStringLiteral("Content-Disposition"),
                                      QStringLiteral("attachment; filename=\"report.txt\"")}}}});
        // Clicks a link as a user would. The script returns once the click is done, not when the
        // file has arrived, so callers have to wait for the list.
        const auto download = [&] {
            evaluate(page->webView(),
                     QStringLiteral("var a = document.createElement('a'); a.href = "
                                    "'/files/report.txt'; document.body.appendChild(a); "
                                    "a.click(); 'ok'"));
        };
        download();
        // The size is checked first because at(0) needs an entry to be there. The state then tells
        // when the file is complete.
        QTRY_COMPARE_WITH_TIMEOUT(list->entries().size(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(list->entries().at(0).state, DownloadList::State::done, 20000);
        // The server suggests report.txt, which exists, so the first free number is used. The
        // second download finds that name and (1) taken and gets (2).
        QCOMPARE(list->entries().at(0).fileName, QStringLiteral("report (1).txt"));
        download();
        QTRY_COMPARE_WITH_TIMEOUT(list->entries().size(), 2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(list->entries().at(1).state, DownloadList::State::done, 20000);
        QCOMPARE(list->entries().at(1).fileName, QStringLiteral("report (2).txt"));

        QFile mine(folder.filePath(QStringLiteral("report.txt")));
        QVERIFY(mine.open(QIODevice::ReadOnly));
        // The file that was there before must keep its content; the two downloads may not write
        // into it.
        QCOMPARE(mine.readAll(), QByteArray("mine"));
        QFile theirs(folder.filePath(QStringLiteral("report (1).txt")));
        QVERIFY(theirs.open(QIODevice::ReadOnly));
        QCOMPARE(theirs.readAll(), QByteArray("quarterly numbers"));

        // The panel opened by itself and offers the folder.
        DownloadsPanel* panel = page->downloadsPanel();
        // Nothing in this test opens the panel, so it can only be visible because the downloads
        // brought it up.
        QVERIFY(panel->isVisible());
        const auto statuses =
            panel->findChildren<QLabel*>(QStringLiteral("tarvo.downloads.status"));
        QCOMPARE(statuses.size(), 2);
        QVERIFY2(statuses.first()->text().startsWith(QLatin1String("Done")),
                 qPrintable(statuses.first()->text()));
        // Open hands the file to the desktop's handler (the rows in the order they came).
        launcher_.openedFiles.clear();
        // The first button belongs to the first download, report (1).txt. The accessible name
        // checked next confirms the row before the click.
        auto* open =
            panel->findChildren<QPushButton*>(QStringLiteral("tarvo.downloads.open")).first();
        QCOMPARE(open->accessibleName(), QStringLiteral("Open report (1).txt"));
        open->click();
        QCOMPARE(
            launcher_.openedFiles,
            QStringList{
                QFileInfo(folder.filePath(QStringLiteral("report (1).txt"))).absoluteFilePath()});
        // Both downloads are done, so both rows go. The check follows without a wait: the labels
        // have to be out of the panel at once, not just waiting to be deleted.
        list->clearFinished();
        QVERIFY(panel->findChildren<QLabel*>(QStringLiteral("tarvo.downloads.status")).isEmpty());
    }

    void aBrokenDownloadSaysSo() {
        auto page = openShell();
        QTemporaryDir folder;
        DownloadList* list = page->webView()->downloads();
        list->setDirectory(folder.path());
        // The sizes and indexes below count from an empty list, whatever earlier tests left in it.
        list->clearFinished();
        // The reply announces 500000 bytes but brings only the 14 of its body, so the transfer
        // ends early and the download fails partway.
        standin_.control(
            "POST", QStringLiteral("/control/routes"),
            QJsonObject{{QStringLiteral("host"), workspaceHost},
                        {QStringLiteral("path"), QStringLiteral("/files/broken.bin")},
                        {QStringLiteral("body"), QStringLiteral("only the start")},
                        {QStringLiteral("contentType"), QStringLiteral("application/octet-stream")},
                        {QStringLiteral("declaredLength"), 500000}});
        // The engine can't show this content type and turns the navigation into a download. The
        // document therefore stays, which the path check below relies on.
        evaluate(page->webView(), QStringLiteral("location.href = '/files/broken.bin'; 'ok'"));
        QTRY_COMPARE_WITH_TIMEOUT(list->entries().size(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(list->entries().at(0).state, DownloadList::State::failed, 30000);
        // The reason has to reach the list as text, since the row shows it after "Failed: ".
        QVERIFY(!list->entries().at(0).error.isEmpty());
        const auto statuses =
            page->downloadsPanel()->findChildren<QLabel*>(QStringLiteral("tarvo.downloads.status"));
        QCOMPARE(statuses.size(), 1);
        QVERIFY2(statuses.first()->text().startsWith(QLatin1String("Failed: ")),
                 qPrintable(statuses.first()->text()));
        // The page stays where it was.
        QCOMPARE(page->webView()->url().path(), QStringLiteral("/~general"));
        // Retry is offered, named for the file.
        auto* retry = page->downloadsPanel()->findChild<QPushButton*>(
            QStringLiteral("tarvo.downloads.retry"));
        QTRY_VERIFY(retry->isVisible());
        QCOMPARE(retry->accessibleName(), QStringLiteral("Retry broken.bin"));

        // A server that answers the retry with a page: the row says so, the page stays.
        const auto serve = [&](const QString& body, const QString& type) {
            // Serves the same path with a new reply. No length is declared this time, so the reply
            // arrives whole and the retry's outcome depends on its content and type.
            standin_.control(
                "POST", QStringLiteral("/control/routes"),
                QJsonObject{{QStringLiteral("host"), workspaceHost},
                            {QStringLiteral("path"), QStringLiteral("/files/broken.bin")},
                            {QStringLiteral("body"), body},
                            {QStringLiteral("contentType"), type}});
        };
        serve(QStringLiteral("<!doctype html><title>Sign in</title>"), QStringLiteral("text/html"));
        retry->click();
        // Waits for the new message and not for the state: the entry was already `failed` before
        // the click, so a wait for that could pass before the retry had even begun.
        QTRY_COMPARE_WITH_TIMEOUT(list->entries().at(0).error,
                                  QStringLiteral("The server sent a page instead of the file."),
                                  30000);
        QCOMPARE(list->entries().at(0).state, DownloadList::State::failed);
        QCOMPARE(page->webView()->url().path(), QStringLiteral("/~general"));

        // Once the server sends the whole file, Retry brings it into the same row and place.
        serve(QStringLiteral("the whole file"), QStringLiteral("application/octet-stream"));
        // Looks the button up again instead of using the old pointer, as the row's widgets may
        // have changed since the last attempt. The assignment inside the condition repeats the
        // search on each poll and keeps the button found last for the click.
        QTRY_VERIFY((retry = page->downloadsPanel()->findChild<QPushButton*>(
                         QStringLiteral("tarvo.downloads.retry"))) &&
                    retry->isVisible());
        retry->click();
        QTRY_COMPARE_WITH_TIMEOUT(list->entries().at(0).state, DownloadList::State::done, 30000);
        // Three attempts, one row: a retry goes on with the existing entry and adds none.
        QCOMPARE(list->entries().size(), 1);
        QFile file(list->entries().at(0).path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("the whole file"));
        // No number was added, so neither the broken start nor the refused page is left holding
        // the name.
        QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("broken.bin"));
        QCOMPARE(page->webView()->url().path(), QStringLiteral("/~general"));
    }

    // With "ask where to save" on, the chosen place decides, and a refusal downloads nothing.
    void aChosenPlaceDecides() {
        // The folder, `chosen`, `proposed` and `refuse` are declared before the page. Locals are
        // destroyed in reverse order, so the function given to the shell can't outlive what it
        // refers to.
        QTemporaryDir folder;
        // The folder "elsewhere" doesn't exist, so saving there has to create it.
        const QString chosen = folder.filePath(QStringLiteral("elsewhere/kept.txt"));
        QStringList proposed;
        bool refuse = false;
        // Stands in for the save dialog. It gets the full path the shell proposes and gives back
        // the place to use, or nullopt to refuse. `refuse` is read on each call, so the test can
        // change its answer halfway.
        auto page = openShell([&](const QString& path) -> std::optional<QString> {
            proposed << path;
            if (refuse)
                return std::nullopt;
            return chosen;
        });
        DownloadList* list = page->webView()->downloads();
        list->setDirectory(folder.path());
        list->clearFinished();
        standin_.control(
            "POST", QStringLiteral("/control/routes"),
            QJsonObject{{QStringLiteral("host"), workspaceHost},
                        {QStringLiteral("path"), QStringLiteral("/files/minutes.txt")},
                        {QStringLiteral("body"), QStringLiteral("minutes")},
                        {QStringLiteral("contentType"), QStringLiteral("text/plain")},
                        {QStringLiteral("headers"),
                         QJsonObject{{QStringLiteral("Content-Disposition"),
                                      QStringLiteral("attachment; filename=\"minutes.txt\"")}}}});
        const auto download = [&] {
            evaluate(page->webView(),
                     QStringLiteral("var a = document.createElement('a'); a.href = "
                                    "'/files/minutes.txt'; document.body.appendChild(a); "
                                    "a.click(); 'ok'"));
        };
        download();
        QTRY_COMPARE_WITH_TIMEOUT(list->entries().size(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(list->entries().at(0).state, DownloadList::State::done, 20000);
        // Asked exactly once, with the list's folder and the server's file name as the proposal.
        QCOMPARE(proposed, QStringList{folder.filePath(QStringLiteral("minutes.txt"))});
        // The entry takes its name from the chosen path, not from the proposed one.
        QCOMPARE(list->entries().at(0).fileName, QStringLiteral("kept.txt"));
        QFile kept(chosen);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("minutes"));

        refuse = true;
        download();
        // A refused download leaves no entry to wait for, so the second question is the sign that
        // it got this far.
        QTRY_COMPARE_WITH_TIMEOUT(proposed.size(), 2, 20000);
        // Refused while the engine waited for the answer: no entry, no file.
        QCOMPARE(list->entries().size(), 1);
        // This is the proposed place; neither the accepted download nor the refused one may leave
        // a file there.
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("minutes.txt"))));
    }

    void misspelledWordsGetSuggestions() {
        auto page = openShell();
        // The fixed position and large font put the word "helo" under the click at (50, 45) below,
        // so a change to this style has to keep the two in step.
        QVERIFY(show(*page, QStringLiteral("/spell-probe"),
                     QStringLiteral("<!doctype html><html><body><textarea id=t spellcheck=true "
                                    "style='position:absolute;left:20px;top:20px;width:400px;"
                                    "height:80px;font-size:24px'>helo</textarea></body></html>")));
        WebView* view = page->webView();
        // Focus makes the checker look at the field, and the caret goes to the end of the four
        // letters.
        evaluate(view, QStringLiteral("var t = document.getElementById('t'); t.focus(); "
                                      "t.setSelectionRange(4, 4); 'ok'"));
        // The cast isn't checked at run time; it holds as long as createWebView, the factory in
        // openShell, makes a QtWebView.
        auto* web = static_cast<QtWebView*>(view);
        auto* engineView = qobject_cast<QWebEngineView*>(view->widget());
        // There is no request before the first right click, so the pointer is tested first. Later
        // it describes the latest click, and it counts only once the engine names the word.
        const auto marked = [engineView] {
            const auto* request = engineView->lastContextMenuRequest();
            return request && request->misspelledWord() == QLatin1String("helo");
        };
        // The checker marks the word a moment after the field gets the focus, and only the
        // engine knows when: ask again until a click's menu names it.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // Each round clicks again, because a menu request made before the word was marked
                // won't change afterwards. The inner wait of 300 ms gives the engine time to
                // answer this click.
                QTest::mouseClick(renderWidget(*page), Qt::RightButton, {}, QPoint(50, 45));
                return QTest::qWaitFor(marked, 300);
            }(),
            20000);
        // Builds the menu without showing it, from the request the last click left behind. It has
        // no parent, so the unique_ptr owns it.
        std::unique_ptr<QMenu> menu(web->createContextMenu(nullptr));
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        // The count has to be exactly one: zero means no suggestion, and two would mean it was
        // added beside another item with the same text. On failure the whole menu is printed.
        QVERIFY2(texts.count(QStringLiteral("hello")) == 1, qPrintable(texts.join(u'|')));
        // Once each, before the engine's editing items.
        QVERIFY2(texts.indexOf(QStringLiteral("hello")) < texts.indexOf(QStringLiteral("Undo")),
                 qPrintable(texts.join(u'|')));
        // The right clicks may have opened menus of their own. An open popup grabs mouse and
        // keyboard, so one left behind would swallow the next test's input.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* popup = qobject_cast<QMenu*>(w); popup && popup->isVisible())
                popup->close();
        }
    }

    void permissionsAskedOncePerProductHost() {
        // A plain view of the engine's profile: the page's own policy, with no shell around it.
        standin_.control(
            "POST", QStringLiteral("/control/routes"),
            QJsonObject{{QStringLiteral("host"), workspaceHost},
                        {QStringLiteral("path"), QStringLiteral("/permission-probe")},
                        {QStringLiteral("body"),
                         QStringLiteral("<!doctype html><title>probe</title><p>probe</p>")},
                        {QStringLiteral("contentType"), QStringLiteral("text/html")}});
        // Uses the same profile as the shells, so the answers land in the same settings file.
        auto view = std::make_unique<QtWebView>(WebProfile::app(), nullptr);
        QtWebView* web = view.get();
        const auto open = [&] {
            // The spy is connected before the load starts and made anew for each call, so a signal
            // from an earlier load can't pass for this one.
            QSignalSpy finished(web, &WebView::pageFinished);
            web->load(QUrl(QStringLiteral("https://") + workspaceHost +
                           QStringLiteral("/permission-probe")));
            return QTest::qWaitFor([&] { return !finished.isEmpty(); }, 30000);
        };
        QVERIFY(open());
        SitePermissions* permissions = web->webPage()->permissions();
        QStringList questions;
        bool allow = true;
        // Answers at once and notes the question. The number of questions is what separates an
        // answer that was kept from one asked for again.
        permissions->setAsker([&](const QString& question, std::function<void(bool)> answer) {
            questions << question;
            answer(allow);
        });
        // requestPermission returns a promise, so this goes through runAsyncScript, which gives
        // its outcome. evaluate is for scripts with a direct result.
        const QString ask = QStringLiteral("Notification.requestPermission()");
        QCOMPARE(QCoro::waitFor(web->runAsyncScript(ask, 20000)),
                 std::optional<QString>(QStringLiteral("granted")));
        QCOMPARE(questions, QStringList{QStringLiteral("Allow ") + workspaceHost +
                                        QStringLiteral(" to show notifications?")});
        // Kept: a reload asks nothing again.
        QVERIFY(open());
        QCOMPARE(QCoro::waitFor(web->runAsyncScript(ask, 20000)),
                 std::optional<QString>(QStringLiteral("granted")));
        // Still one question after the reload and a second request: the kept answer was used.
        QCOMPARE(questions.size(), 1);
        // Read from the file through a separate store, so the answer would also outlast this view.
        const auto kept = SiteSettingsStore(WebProfile::siteSettingsPath(WebProfile::app()))
                              .permission(workspaceHost, QStringLiteral("notifications"));
        QCOMPARE(kept, std::optional<bool>(true));

        // Its notifications become the app's alerts, and a click on one reaches the page.
        struct Alert {
            QString title, body;
            int id;
        };
        QList<Alert> alerts;
        WebNotifications* notifications = WebNotifications::of(WebProfile::app());
        // The presenter stands in for the desktop's alerts. It notes each call, so `alerts` is a
        // history of calls and not a list of what is on show.
        notifications->setPresenter([&](const QString& title, const QString& body, int id) {
            alerts.append({title, body, id});
        });
        // The page counts the clicks in a variable of its own, which the test can read back to see
        // whether a click came through.
        evaluate(web, QStringLiteral("window.clicked = 0; var n = new Notification('Deploy "
                                     "waiting', {body: 'billing-api needs you', tag: 'deploy'}); "
                                     "n.onclick = function () { window.clicked++; }; 'ok'"));
        QTRY_COMPARE_WITH_TIMEOUT(alerts.size(), 1, 10000);
        QCOMPARE(alerts[0].title, QStringLiteral("Deploy waiting"));
        QCOMPARE(alerts[0].body, QStringLiteral("billing-api needs you"));
        // The id has to survive the trip through the payload, or a click on an alert couldn't be
        // matched to its notification.
        QCOMPARE(WebNotifications::idFromPayload(WebNotifications::payloadFor(alerts[0].id)),
                 alerts[0].id);
        QVERIFY(notifications->click(alerts[0].id));
        // The click has to travel to the page's process, so the counter is read again until it
        // says 1.
        QTRY_COMPARE(evaluate(web, QStringLiteral("String(window.clicked)")),
                     std::optional<QString>(QStringLiteral("1")));
        // The same tag again replaces the alert rather than adding one.
        evaluate(web, QStringLiteral("new Notification('Deploy waiting', {tag: 'deploy'}); 'ok'"));
        // The second notification calls the presenter again with the id of the first, which tells
        // it to replace that alert. Hence two calls, one id and a shown count of one.
        QTRY_COMPARE_WITH_TIMEOUT(alerts.size(), 2, 10000);
        QCOMPARE(alerts[1].id, alerts[0].id);
        QCOMPARE(notifications->shownCount(), 1);
        // An id that belongs to no notification is reported as false instead of being passed on.
        QVERIFY(!notifications->click(12345));
        // The presenter refers to the local `alerts`, while the notifications object belongs to
        // the profile and lives on after this test. It has to be taken out before the list goes
        // away.
        notifications->setPresenter({});

        // Another host of the same engine is refused without a question.
        test::LoopbackHttpServer foreign(test::LoopbackHttpServer::page(
            "<!doctype html><html><head><title>foreign</title></head><body>x</body></html>"));
        QVERIFY(foreign.start() != 0);
        QtWebView other(WebProfile::app(), nullptr);
        int otherQuestions = 0;
        // This asker would say yes, so the "denied" below can't be its answer; the count of zero
        // confirms it was not even called.
        other.webPage()->permissions()->setAsker([&](const QString&, std::function<void(bool)> a) {
            ++otherQuestions;
            a(true);
        });
        QSignalSpy finished(&other, &WebView::pageFinished);
        other.load(foreign.url());
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
        QCOMPARE(QCoro::waitFor(other.runAsyncScript(ask, 20000)),
                 std::optional<QString>(QStringLiteral("denied")));
        QCOMPARE(otherQuestions, 0);
    }
};

TARVO_PRIVATE_NETWORK_TEST_MAIN(TestWebComfortsE2e)
#include "test_web_comforts_e2e.moc"
