/*
 * Feeds tables of input to the shell's decision functions and compares the answers with the
 * expected columns: start addresses, navigation rules, session and sign-in replies, share
 * messages, nugget messages, page titles and load errors. Each _data slot fills the rows, and the
 * slot of the same name without the suffix runs once per row, so column names and types must agree
 * between the two. Where a value is optional, an empty cell or "-" stands for its absence. The
 * stage layout test also builds a real widget, which needs a QApplication.
 */
#include "test_shell_logic.h"

#include "config/tarvo_config.h"
#include "native/signin/google_native_auth.h"
#include "ui/nugget/nugget_parser.h"
#include "ui/nugget/nugget_stage.h"
#include "ui/workspace/load_error_text.h"
#include "ui/workspace/native_shell_script.h"
#include "ui/workspace/page_share.h"
#include "ui/workspace/session_probe.h"
#include "ui/workspace/shell_navigation_policy.h"
#include "ui/workspace/workspace_shell_paths.h"

#include <QRegularExpression>
#include <QTest>

using tarvo::shell::NavigationRule;

namespace tarvo {

// Qt Test calls init before each data row as well as before each plain test, so developer mode is
// off again whatever ran earlier.
void ShellLogicTest::init() {
    TarvoConfig::setDeveloperMode(false, nullptr);
}

void ShellLogicTest::startUri_data() {
    QTest::addColumn<QString>("initialPath");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty path") << ""
                                << ""
                                << ""
                                << "https://tarvo.halvern.io/~general";
    // A path of spaces counts as no path: it gives /~general, here on the host of the row instead
    // of the default one.
    QTest::newRow("blank path on a host") << "   "
                                          << ""
                                          << "acme.tarvo.work"
                                          << "https://acme.tarvo.work/~general";
    // A path without a leading slash gets one, so "inbox" becomes /inbox.
    QTest::newRow("inbox") << "inbox"
                           << ""
                           << "acme.tarvo.work"
                           << "https://acme.tarvo.work/inbox";
    QTest::newRow("absolute path kept") << "/~ops"
                                        << ""
                                        << ""
                                        << "https://tarvo.halvern.io/~ops";
    // "//evil" gets a third slash and then resolves to general on the origin.
    QTest::newRow("double slash") << "//evil.example/x"
                                  << ""
                                  << "acme.tarvo.work"
                                  << "https://acme.tarvo.work/~general";
    // With a code the start address is the hand-off endpoint and the path moves into callbackUrl.
    // The code is trimmed, " abc " to "abc", and the slash of the path is escaped as %2F while the
    // tilde stays.
    QTest::newRow("hand-off without host")
        << "/~ops"
        << " abc "
        << ""
        << "https://tarvo.halvern.io/api/auth/handoff?code=abc&callbackUrl=%2F~ops";
    // The leading slash is added before escaping, so "inbox" arrives as %2Finbox.
    QTest::newRow("hand-off on host")
        << "inbox"
        << "c1"
        << "acme.tarvo.work"
        << "https://acme.tarvo.work/api/auth/handoff?code=c1&callbackUrl=%2Finbox";
}

void ShellLogicTest::startUri() {
    QFETCH(QString, initialPath);
    QFETCH(QString, code);
    QFETCH(QString, host);
    QFETCH(QString, expected);
    // Turns an empty cell into nullopt, so that startUri sees a missing code or host and not an
    // empty one.
    const auto optional = [](const QString& s) {
        return s.isEmpty() ? std::nullopt : std::optional<QString>(s);
    };
    const QUrl uri = shell::startUri(initialPath, optional(code), optional(host));
    // Both sides pass through QUrl and full encoding, so a mere difference in spelling, such as an
    // escaped character, does not fail the row.
    QCOMPARE(uri.toString(QUrl::FullyEncoded), QUrl(expected).toString(QUrl::FullyEncoded));
    if (initialPath == QLatin1String("inbox"))
        QCOMPARE(shell::callbackPath(initialPath), QStringLiteral("/inbox"));
    // callbackPath only puts a slash in front, giving three here. The fall back to /~general seen
    // in the table therefore belongs to startUri, and other callers of callbackPath get the three
    // slashes.
    if (initialPath.startsWith(QLatin1String("//")))
        QCOMPARE(shell::callbackPath(initialPath), QStringLiteral("///evil.example/x"));
}

void ShellLogicTest::navigationPolicy_data() {
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<int>("rule");
    // Stores the rule as an int, matching the column type; navigationPolicy casts its answer the
    // same way before comparing.
    const auto row = [](const char* name, const QString& url, NavigationRule rule) {
        QTest::newRow(name) << QUrl(url) << int(rule);
    };
    // The space in the host makes the QUrl invalid, which has a rule of its own and is not treated
    // as a foreign address.
    row("unparsable", QStringLiteral("http://exa mple.com/"), NavigationRule::unparsable);
    // The shell asked for the code "1" only.
    row("hand-off", QStringLiteral("https://acme.tarvo.work/api/auth/handoff?code=1"),
        NavigationRule::handoff);
    // Code 2 is not in the set that navigationPolicy passes in, so the hand-off is foreign
    // although host and path are right.
    row("hand-off of someone else's code",
        QStringLiteral("https://acme.tarvo.work/api/auth/handoff?code=2&callbackUrl=%2F~ops"),
        NavigationRule::foreignHandoff);
    // A missing code is treated like a wrong one, not as an ordinary page of the app.
    row("hand-off without a code", QStringLiteral("https://acme.tarvo.work/api/auth/handoff"),
        NavigationRule::foreignHandoff);
    // The hand-off path is matched without regard to case; otherwise this address would pass as
    // inApp.
    row("hand-off code in upper-case path",
        QStringLiteral("https://acme.tarvo.work/API/AUTH/HANDOFF?code=2"),
        NavigationRule::foreignHandoff);
    // The path means a hand-off only on the shell's own hosts. Elsewhere the host decides, and the
    // address is external.
    row("foreign hand-off look-alike", QStringLiteral("https://evil.example/api/auth/handoff"),
        NavigationRule::external);
    row("login with query", QStringLiteral("https://acme.tarvo.work/login?next=/x"),
        NavigationRule::login);
    row("upper-case login", QStringLiteral("https://acme.tarvo.work/LOGIN"), NavigationRule::login);
    // The login rule also covers pages below /login, but it goes by whole segments: /loginx in the
    // next row stays in the app.
    row("login sub-page", QStringLiteral("https://acme.tarvo.work/login/google"),
        NavigationRule::login);
    row("loginx is not login", QStringLiteral("https://acme.tarvo.work/loginx"),
        NavigationRule::inApp);
    row("console keys", QStringLiteral("https://acme.tarvo.work/console/keys"),
        NavigationRule::operatorPage);
    row("settings", QStringLiteral("https://acme.tarvo.work/settings"),
        NavigationRule::operatorPage);
    // Only /settings itself is an operator page in these rows; the profile page below it stays in
    // the app.
    row("settings profile", QStringLiteral("https://acme.tarvo.work/settings/profile"),
        NavigationRule::inApp);
    // For console, a segment in front does not matter: /x/console is ruled like /console/keys.
    row("nested console", QStringLiteral("https://acme.tarvo.work/x/console"),
        NavigationRule::operatorPage);
    row("identity provider", QStringLiteral("https://accounts.google.com/o/oauth2/auth"),
        NavigationRule::identityProvider);
    row("google sign-in page", QStringLiteral("https://myaccount.google.com/signin"),
        NavigationRule::identityProvider);
    row("own host", QStringLiteral("https://tarvo.halvern.io/~general"), NavigationRule::inApp);
    row("foreign host", QStringLiteral("https://example.com/"), NavigationRule::external);
    row("mail link", QStringLiteral("mailto:ops@example.com"), NavigationRule::external);
}

void ShellLogicTest::navigationPolicy() {
    QFETCH(QUrl, url);
    QFETCH(int, rule);
    // The last argument holds the codes the shell asked for. With "1" alone in it, the same
    // hand-off path is accepted for code=1 and foreign for code=2.
    QCOMPARE(int(shell::classifyNavigation(url, {}, {QStringLiteral("1")})), rule);
}

void ShellLogicTest::sessionProbe_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("healthy");
    QTest::addColumn<QString>("email");
    // A session is healthy only if the answer is a JSON object whose user is an object with a
    // non-empty string as email. The rows below break one of these conditions at a time.
    QTest::newRow("healthy") << R"({"user":{"email":"ada@halvern.io"}})" << true
                             << "ada@halvern.io";
    QTest::newRow("null") << "null" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("empty email") << R"({"user":{"email":""}})" << false << "";
    // The number is not turned into text here, unlike the numeric ids in nativeSignInReply_data.
    QTest::newRow("email as number") << R"({"user":{"email":42}})" << false << "";
    QTest::newRow("user not an object") << R"({"user":"ada"})" << false << "";
    QTest::newRow("not JSON") << "<html>" << false << "";
}

void ShellLogicTest::sessionProbe() {
    QFETCH(QString, answer);
    QFETCH(bool, healthy);
    QFETCH(QString, email);
    // Unhealthy answers must also leave the email empty, so nothing half read can pass for an
    // account.
    const auto outcome = shell::parseSessionProbe(answer);
    QCOMPARE(outcome.healthy, healthy);
    QCOMPARE(outcome.email, email);
}

void ShellLogicTest::pageShare_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("isObject");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("uri"); // "-" for no link
    // Has to equal the page address that pageShare() passes in, since rows without a link expect
    // that address back.
    const QString current = QStringLiteral("https://acme.tarvo.work/~ops");
    // An object with no fields is still a share request: text, subject and link each fall back to
    // a default, the last two taken from the current page.
    QTest::newRow("empty object") << "{}" << true << "Open this conversation in TARVO"
                                  << "Ops · TARVO" << current;
    // Anything but a JSON object gives no share at all. The other cells are fillers, because
    // pageShare() returns before it reads them.
    QTest::newRow("not JSON") << "share me" << false << ""
                              << ""
                              << "";
    QTest::newRow("array") << "[1]" << false << ""
                           << ""
                           << "";
    // uri serves as the link when url is missing, and the spaces around it are dropped.
    QTest::newRow("uri without url")
        << R"({"uri":" https://acme.tarvo.work/~x ","title":"X","text":"Look"})" << true << "Look"
        << "X"
        << "https://acme.tarvo.work/~x";
    QTest::newRow("url wins over uri")
        << R"({"url":"https://a.tarvo.work/1","uri":"https://a.tarvo.work/2"})" << true
        << "Open this conversation in TARVO"
        << "Ops · TARVO"
        << "https://a.tarvo.work/1";
    // A link that is given but cannot be parsed leaves the share without one; it does not fall
    // back to the current page as a missing link does.
    QTest::newRow("unparsable link")
        << R"({"url":"http://exa mple.com"})" << true << "Open this conversation in TARVO"
        << "Ops · TARVO"
        << "-";
}

void ShellLogicTest::pageShare() {
    QFETCH(QString, message);
    QFETCH(bool, isObject);
    QFETCH(QString, text);
    QFETCH(QString, subject);
    QFETCH(QString, uri);
    const auto details = shell::pageShare(message, QStringLiteral("Ops · TARVO"),
                                          QUrl(QStringLiteral("https://acme.tarvo.work/~ops")));
    QCOMPARE(details.has_value(), isObject);
    // Only rows with isObject false get here without details, as the check above has already
    // failed the others.
    if (!details)
        return;
    QCOMPARE(details->text, text);
    QCOMPARE(details->subject, subject);
    if (uri == QLatin1String("-"))
        QVERIFY(!details->uri);
    else
        QCOMPARE(details->uri, std::optional<QUrl>(QUrl(uri)));

    // Before any page finished: the start page (or the default workspace) and "TARVO".
    const auto first = shell::conversationShare(std::nullopt, std::nullopt);
    QCOMPARE(first.subject, QStringLiteral("TARVO"));
    QCOMPARE(first.uri, std::optional<QUrl>(TarvoConfig::workspaceUri()));
}

void ShellLogicTest::nuggetParser_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("staged");
    QTest::addColumn<int>("atoms");
    QTest::addColumn<int>("sections");
    QTest::addColumn<int>("related");
    // scale, title and source are the three fields a nugget cannot do without; the rows below add
    // to this or spoil it.
    const QString minimal = QStringLiteral(R"({"scale":"atom","title":"T","source":"S"})");
    // Leading spaces and the tarvo-nugget:v1 mark are stripped before parsing. The next row shows
    // that the mark is optional.
    QTest::newRow("prefixed minimal")
        << QStringLiteral("  tarvo-nugget:v1 ") + minimal << true << 0 << 0 << 0;
    QTest::newRow("bare minimal") << minimal << true << 0 << 0 << 0;
    // Scale names are matched with case, and an unknown scale rejects the whole message.
    QTest::newRow("capital scale")
        << R"({"scale":"Atom","title":"T","source":"S"})" << false << 0 << 0 << 0;
    QTest::newRow("title a number")
        << R"({"scale":"atom","title":5,"source":"S"})" << false << 0 << 0 << 0;
    QTest::newRow("missing source") << R"({"scale":"atom","title":"T"})" << false << 0 << 0 << 0;
    // An optional field may be left out, but one of the wrong type rejects the whole message
    // instead of being ignored.
    QTest::newRow("summary wrong type")
        << R"({"scale":"atom","title":"T","source":"S","summary":[]})" << false << 0 << 0 << 0;
    QTest::newRow("href wrong type")
        << R"({"scale":"atom","title":"T","source":"S","href":1})" << false << 0 << 0 << 0;
    // The type rule reaches into list entries: one atom with a numeric label rejects the nugget.
    QTest::newRow("atom label wrong type")
        << R"({"scale":"atom","title":"T","source":"S","atoms":[{"label":1}]})" << false << 0 << 0
        << 0;
    // Of the three entries the number 3 is dropped, while the empty object counts as an atom,
    // which leaves two.
    QTest::newRow("atoms skip non-objects")
        << R"({"scale":"atom","title":"T","source":"S","atoms":[{"value":"v"},3,{}]})" << true << 2
        << 0 << 0;
    // A section needs a body. The first has only a title and is skipped, so one remains and the
    // nugget is still staged.
    QTest::newRow("section without body skipped")
        << R"({"scale":"page","title":"T","source":"S","sections":[{"title":"a"},{"title":"b","body":"c"}]})"
        << true << 0 << 1 << 0;
    // Related entries need a source just as the outer nugget does, but here the lack of one costs
    // only the entry: R goes and R2 stays.
    QTest::newRow("related without source skipped")
        << R"({"scale":"molecule","title":"T","source":"S","related":[{"scale":"atom","title":"R"},{"scale":"atom","title":"R2","source":"S"}]})"
        << true << 0 << 0 << 1;
    QTest::newRow("not an object") << "tarvo-nugget:v1 [1,2]" << false << 0 << 0 << 0;
    QTest::newRow("not JSON") << "tarvo-nugget:v1 {" << false << 0 << 0 << 0;
}

void ShellLogicTest::nuggetParser() {
    QFETCH(QString, message);
    QFETCH(bool, staged);
    QFETCH(int, atoms);
    QFETCH(int, sections);
    QFETCH(int, related);
    const auto nugget = parseNuggetMessage(message);
    QCOMPARE(nugget.has_value(), staged);
    // A rejected message has no lists to count, so the zeros in those rows are never read.
    if (!nugget)
        return;
    QCOMPARE(nugget->atoms.size(), atoms);
    QCOMPARE(nugget->sections.size(), sections);
    QCOMPARE(nugget->related.size(), related);
}

void ShellLogicTest::nuggetNesting() {
    const auto nugget = parseNuggetMessage(QStringLiteral(
        R"({"scale":"template","title":"T","source":"S","placement":"elsewhere","summary":"sum",
            "atoms":[{"value":"42"},{}],"related":[{"scale":"page","title":"R","source":"S"}]})"));
    QVERIFY(nugget);
    QCOMPARE(nugget->scale, NuggetScale::template_);
    // An unknown placement is dropped and the nugget kept, whereas an unknown scale would reject
    // it.
    QVERIFY(!nugget->placement);
    QCOMPARE(nugget->summary, std::optional<QString>(QStringLiteral("sum")));
    // An atom's text is its value alone when it has no label, nothing when it has neither, and
    // both joined by " · " when it has both, as in "Load · 3".
    QCOMPARE(nuggetAtomText(nugget->atoms[0]), QStringLiteral("42"));
    QCOMPARE(nuggetAtomText(nugget->atoms[1]), QString());
    QCOMPARE(nuggetAtomText({QStringLiteral("Load"), QStringLiteral("3")}),
             QStringLiteral("Load · 3"));
    // A related entry keeps its own scale and does not take over the template scale of the outer
    // nugget.
    QCOMPARE(nugget->related[0].scale, NuggetScale::page);
}

void ShellLogicTest::nuggetStageLayout() {
    const TarvoLayoutInfo narrow = TarvoLayoutInfo::compute(QSizeF(600, 800));
    const TarvoLayoutInfo split = TarvoLayoutInfo::compute(QSizeF(1400, 900));
    // The two sizes must fall on either side of the split limit, or the checks below would compare
    // the same layout twice.
    QVERIFY(!narrow.prefersSplit());
    QVERIFY(split.prefersSplit());
    TarvoNugget templ;
    templ.scale = NuggetScale::template_;
    // With no placement set, a template goes to the pane. A pane is wide only in a split layout,
    // hence false at 600 and true at 1400.
    QCOMPARE(nuggetStagePlacement(templ), NuggetPlacement::pane);
    QVERIFY(!nuggetStageIsWide(templ, narrow));
    QVERIFY(nuggetStageIsWide(templ, split));
    TarvoNugget atomOnPage;
    atomOnPage.placement = NuggetPlacement::page;
    // Page placement is wide even in the narrow layout, so here the placement decides and not the
    // window.
    QVERIFY(nuggetStageIsWide(atomOnPage, narrow));

    NuggetStage stage(atomOnPage, {}, {});
    stage.resize(600, 800);
    // Follows from the wide result above: the title takes the wide size although the stage is only
    // 600 across.
    QCOMPARE(stage.titlePointSize(), NuggetStage::kWideTitlePt);
    // The nugget has no related entries, so the widget for them must not exist under this object
    // name.
    QVERIFY(!stage.findChild<QWidget*>(QStringLiteral("tarvo.nugget.related")));
}

void ShellLogicTest::styleSheetHasEighteenLines() {
    // Pins the number of style lines, so adding or removing one means changing this count and the
    // name of the test.
    QCOMPARE(shell::nativeShellStyleLines().size(), 18);
    const QString& script = shell::nativeShellScript();
    // Here the bars are literal text searched for in the script. Further down the same string is a
    // regular expression, where one of the three names is enough.
    QVERIFY(script.contains(QStringLiteral("Macintosh|Windows NT|X11")));
    QVERIFY(script.contains(QStringLiteral("getElementById('tarvo-native-style')")));
    // The user agent the shell sets is a desktop one.
    QVERIFY(TarvoConfig::webViewUserAgent().contains(
        QRegularExpression(QStringLiteral("Macintosh|Windows NT|X11"))));
}

// The engine reports the address as the title of a page without one; that is no title.
void ShellLogicTest::pageTitle_data() {
    QTest::addColumn<QString>("engineTitle");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title"); // "-": none
    QTest::newRow("own title") << "Ops · TARVO"
                               << "https://acme.tarvo.work/~ops"
                               << "Ops · TARVO";
    QTest::newRow("address") << "https://acme.tarvo.work/~ops"
                             << "https://acme.tarvo.work/~ops"
                             << "-";
    // An engine title without the scheme still counts as the address, with the query included in
    // the match.
    QTest::newRow("address without scheme") << "acme.tarvo.work/~ops?x=1"
                                            << "https://acme.tarvo.work/~ops?x=1"
                                            << "-";
    // The fragment is left out of the comparison, so #m1 in the address does not turn the engine
    // title into a real one.
    QTest::newRow("address with fragment") << "https://acme.tarvo.work/~ops"
                                           << "https://acme.tarvo.work/~ops#m1"
                                           << "-";
    QTest::newRow("blank") << "  "
                           << "https://acme.tarvo.work/"
                           << "-";
    // The host alone is not the address of this page, which also has the path /~ops, so it is kept
    // as a title.
    QTest::newRow("a title that names a host") << "acme.tarvo.work"
                                               << "https://acme.tarvo.work/~ops"
                                               << "acme.tarvo.work";
}

void ShellLogicTest::pageTitle() {
    QFETCH(QString, engineTitle);
    QFETCH(QString, url);
    QFETCH(QString, title);
    const auto got = shell::pageTitle(engineTitle, QUrl(url));
    // A missing title is mapped to the same "-" that the table uses, so one comparison covers both
    // cases.
    QCOMPARE(got.value_or(QStringLiteral("-")), title);
    // Shared without a title, the subject is the product's name.
    if (title == QLatin1String("-"))
        QCOMPARE(shell::conversationShare(got, QUrl(url)).subject, QStringLiteral("TARVO"));
}

void ShellLogicTest::loadErrorText_data() {
    QTest::addColumn<QString>("engineError");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("code");
    QTest::newRow("refused") << "net::ERR_CONNECTION_REFUSED"
                             << "TARVO could not reach tarvo.halvern.localhost"
                             << "net::ERR_CONNECTION_REFUSED";
    // Shares its sentence with the refused connection; the code column is what still tells the two
    // apart.
    QTest::newRow("no such host") << "net::ERR_NAME_NOT_RESOLVED"
                                  << "TARVO could not reach tarvo.halvern.localhost"
                                  << "net::ERR_NAME_NOT_RESOLVED";
    QTest::newRow("timed out") << "net::ERR_TIMED_OUT"
                               << "tarvo.halvern.localhost took too long to answer"
                               << "net::ERR_TIMED_OUT";
    QTest::newRow("certificate") << "net::ERR_CERT_AUTHORITY_INVALID"
                                 << "TARVO could not make a secure connection to "
                                    "tarvo.halvern.localhost"
                                 << "net::ERR_CERT_AUTHORITY_INVALID";
    QTest::newRow("offline") << "net::ERR_INTERNET_DISCONNECTED"
                             << "This computer is offline, so TARVO could not reach "
                                "tarvo.halvern.localhost"
                             << "net::ERR_INTERNET_DISCONNECTED";
    // Text that is no known net:: code gets the general sentence and is passed on unchanged as the
    // code.
    QTest::newRow("in words already") << "Something odd happened"
                                      << "TARVO could not load tarvo.halvern.localhost"
                                      << "Something odd happened";
}

void ShellLogicTest::loadErrorText() {
    QFETCH(QString, engineError);
    const shell::LoadErrorText text =
        shell::describeLoadError(QStringLiteral("tarvo.halvern.localhost"), engineError);
    // QTEST reads the expected column by its name, which is why only engineError is fetched above.
    QTEST(text.sentence, "sentence");
    QTEST(text.code, "code");
}

// The platform's answer to a native sign-in: numbers count as their full text.
void ShellLogicTest::nativeSignInReply_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("error");
    QTest::newRow("text id") << QByteArray(R"({"code":"c","email":"a@b.c","userId":"u-1"})")
                             << "u-1"
                             << "";
    QTest::newRow("numeric id") << QByteArray(R"({"code":"c","email":"a@b.c","userId":1234567})")
                                << "1234567"
                                << "";
    // This id is 2^53 - 1, with sixteen digits. Formatting it as a double with fewer digits or an
    // exponent would change the text, so the row guards the conversion.
    QTest::newRow("large numeric id")
        << QByteArray(R"({"code":"c","email":"a@b.c","userId":9007199254740991})")
        << "9007199254740991"
        << "";
    // A numeric code is accepted, and a missing userId is no error: it is just empty.
    QTest::newRow("numeric code") << QByteArray(R"({"code":98765432,"email":"a@b.c"})") << ""
                                  << "";
    // Without a code there is nothing to hand off, so email alone is incomplete. A body that is
    // not JSON ends in the same message.
    QTest::newRow("no code") << QByteArray(R"({"email":"a@b.c"})") << ""
                             << "Server returned incomplete handoff payload";
    QTest::newRow("not JSON") << QByteArray("<html>") << ""
                              << "Server returned incomplete handoff payload";
}

void ShellLogicTest::nativeSignInReply() {
    QFETCH(QByteArray, body);
    const GoogleNativeAuthOutcome outcome = nativeAuthResultFromBody(
        body, GoogleAccount{}, QStringLiteral("/~general"), QStringLiteral("acme.tarvo.work"));
    QTEST(outcome.error, "error");
    if (outcome.result) {
        // An absent userId is read as an empty string, the way the table writes it.
        QTEST(outcome.result->userId.value_or(QString()), "userId");
        // Only the "numeric code" row contains these digits; it must yield them as text, with
        // nothing rounded or added.
        if (body.contains("98765432"))
            QCOMPARE(outcome.result->code, QStringLiteral("98765432"));
    }
}

} // namespace tarvo
