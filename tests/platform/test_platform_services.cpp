// Platform services: the URL launcher's scheme policy, device information and the share dialog.

#include "platform/device/device_info.h"
#include "platform/launcher/url_launcher.h"
#include "platform/preferences/preference_store.h"
#include "platform/share/share_dialog.h"
#include "platform/share/share_sheet.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

using namespace tarvo::platform;

// Stands in for the system: receives what would have gone to xdg-open.
class SystemHandler : public QObject {
    Q_OBJECT
public:
    // In order of arrival. init empties it before each test, so a comparison sees only that test's
    // URLs.
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

// Refuses every URL, which lets a test reach the error path without depending on the machine's
// mail setup.
class FailingLauncher : public UrlLauncher {
public:
    bool launch(const QUrl&) override { return false; }
};

namespace {

void writeFile(const QString& path, const QByteArray& contents) {
    // The tests write into an empty temporary root, so the folders above the file have to be made
    // first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // QVERIFY returns from this helper only: a failure is recorded, but the calling test runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is closed, and its buffer written out, when the local object goes at the end of the
    // function. Readers called afterwards see the full contents.
    file.write(contents);
}

// Runs the sheet and lets `drive` act on the dialog once it is shown.
ShareResult shareWith(const ShareRequest& request, std::function<void(ShareDialog&)> drive,
                      UrlLauncher* launcher = nullptr) {
    ShareSheet sheet;
    // Without a launcher the sheet keeps its default, whose URLs end up in SystemHandler.
    if (launcher)
        sheet.setUrlLauncher(launcher);
    // The observer gets the dialog, but the action is put off to the next turn of the event loop
    // by a zero timer. Using the dialog as the timer's context drops the call if the dialog is
    // destroyed first, so the captured reference cannot dangle.
    sheet.setDialogObserver([drive](ShareDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&dialog, drive] { drive(dialog); });
    });
    // waitFor runs the event loop until the share coroutine ends, and that loop also fires the
    // timer above. The action therefore has to close the dialog, or this call keeps waiting.
    return QCoro::waitFor(sheet.share(request, nullptr));
}

// Holds the refused schemes as well as the allowed ones. If the policy let one through by mistake,
// the URL would be recorded and fail the test instead of starting a real program.
const QStringList systemSchemes = {QStringLiteral("http"),   QStringLiteral("https"),
                                   QStringLiteral("mailto"), QStringLiteral("file"),
                                   QStringLiteral("tarvo"),  QStringLiteral("smb"),
                                   QStringLiteral("ftp"),    QStringLiteral("javascript"),
                                   QStringLiteral("data"),   QStringLiteral("x-custom")};

} // namespace

// Tests share one recorder, system_, which replaces the desktop's URL handling for the whole run.
// Files and environments are built per test, so the device and preference checks do not depend on
// the machine, except in deviceOfThisMachine.
class PlatformServicesTest : public QObject {
    Q_OBJECT

    SystemHandler system_;

private Q_SLOTS:
    void initTestCase() {
        // Handlers are registered per scheme and for the whole process. The slot is looked up by
        // its name, so renaming open would break this without a compile error.
        for (const QString& scheme : systemSchemes)
            QDesktopServices::setUrlHandler(scheme, &system_, "open");
    }
    void cleanupTestCase() {
        // The registrations point at a member of this object, so they are taken back before it is
        // destroyed.
        for (const QString& scheme : systemSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    void init() { system_.opened.clear(); }

    // --- URL launcher

    void launcherSchemes_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://tarvo.work/login?native=1" << true;
        QTest::newRow("http") << "http://example.com/" << true;
        // QUrl lowers the scheme while parsing, so the policy sees "https".
        QTest::newRow("scheme in upper case") << "HTTPS://tarvo.work/" << true;
        QTest::newRow("mailto") << "mailto:ada@halvern.io?subject=Hi" << true;
        // The share dialog's e-mail has no recipient either, so an empty address must pass, unlike
        // an empty host in a web link.
        QTest::newRow("mailto without address") << "mailto:?subject=Hi&body=x" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("tarvo") << "tarvo://channel/ops" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
        QTest::newRow("smb") << "smb://server/share" << false;
        QTest::newRow("ftp") << "ftp://example.com/file" << false;
        QTest::newRow("custom handler") << "x-custom:do-something" << false;
        // Three slashes leave the host empty; the scheme alone does not make a web link
        // acceptable.
        QTest::newRow("web link without host") << "https:///path" << false;
        QTest::newRow("relative") << "/timeline" << false;
        QTest::newRow("empty") << "" << false;
    }
    void launcherSchemes() {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        UrlLauncher launcher;
        const QUrl target(url);
        // The static check, canLaunch and launch must agree, so a caller that asks first gets no
        // surprise on launching.
        QCOMPARE(UrlLauncher::isAllowedScheme(target), allowed);
        QCOMPARE(launcher.canLaunch(target), allowed);
        // Announces the warning a refusal logs. QTest also fails the test if the announced message
        // never comes, so this checks the logging too.
        if (!allowed)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^URL launcher refused: ")));
        QCOMPARE(launcher.launch(target), allowed);
        // An allowed URL arrives exactly once and unchanged; a refused one never reaches the
        // system.
        QCOMPARE(system_.opened, allowed ? QList<QUrl>{target} : QList<QUrl>{});
    }

    // --- Device information

    void deviceModelFallbacks_data() {
        QTest::addColumn<QString>("productName");
        QTest::addColumn<QString>("productFamily");
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("model");
        QTest::newRow("product name") << "ThinkPad X1 Carbon Gen 11\n"
                                      << "ThinkPad X1"
                                      << "LENOVO"
                                      << "ThinkPad X1 Carbon Gen 11";
        // The name is only white space, so it counts as missing once trimmed and the family is
        // used.
        QTest::newRow("blank name: family") << " \n"
                                            << "ThinkPad X1\n"
                                            << "LENOVO"
                                            << "ThinkPad X1";
        // Firmware filler text in the name and the family is passed over like a blank, which
        // leaves the vendor.
        QTest::newRow("placeholders: vendor") << "To Be Filled By O.E.M.\n"
                                              << "Default string"
                                              << "ASRock\n"
                                              << "ASRock";
        // A null string means the file is not written at all, in contrast to the blank file two
        // rows up.
        QTest::newRow("missing files: vendor") << QString() << QString() << "QEMU"
                                               << "QEMU";
        QTest::newRow("nothing") << QString() << QString() << QString() << QString();
    }
    void deviceModelFallbacks() {
        QFETCH(QString, productName);
        QFETCH(QString, productFamily);
        QFETCH(QString, vendor);
        QFETCH(QString, model);
        QTemporaryDir root;
        const QString dmi = root.filePath(QStringLiteral("sys/class/dmi/id/"));
        if (!productName.isNull())
            writeFile(dmi + QStringLiteral("product_name"), productName.toUtf8());
        if (!productFamily.isNull())
            writeFile(dmi + QStringLiteral("product_family"), productFamily.toUtf8());
        if (!vendor.isNull())
            writeFile(dmi + QStringLiteral("sys_vendor"), vendor.toUtf8());
        // The device reads below the temporary root, so the model of the machine running the test
        // plays no part.
        DeviceInfo device(root.path());
        // With nothing usable the model is nullopt, not an empty string.
        QCOMPARE(device.model(), model.isNull() ? std::nullopt : std::optional<QString>(model));
    }

    void sessionType_data() {
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("expected");
        QTest::newRow("declared wayland") << "wayland"
                                          << "wayland-0"
                                          << ":0"
                                          << "wayland";
        // A declared graphical type wins even though a Wayland display is also present, and it is
        // returned in lower case.
        QTest::newRow("declared x11 over both displays") << "X11"
                                                         << "wayland-0"
                                                         << ":0"
                                                         << "x11";
        // "tty" is not a graphical type, so the display variables decide: WAYLAND_DISPLAY is set,
        // hence "wayland".
        QTest::newRow("tty with a nested wayland") << "tty"
                                                   << "wayland-1"
                                                   << ""
                                                   << "wayland";
        QTest::newRow("nothing declared, X display") << ""
                                                     << ""
                                                     << ":1"
                                                     << "x11";
        QTest::newRow("console") << "tty"
                                 << ""
                                 << ""
                                 << "";
    }
    void sessionType() {
        QFETCH(QString, declared);
        QFETCH(QString, wayland);
        QFETCH(QString, x);
        QFETCH(QString, expected);
        // Starts empty rather than from the system, so the session the test runs in cannot leak
        // into the result.
        QProcessEnvironment environment;
        const auto set = [&environment](const char* name, const QString& value) {
            // An empty column leaves the variable unset instead of setting it to an empty value.
            if (!value.isEmpty())
                environment.insert(QLatin1String(name), value);
        };
        set("XDG_SESSION_TYPE", declared);
        set("WAYLAND_DISPLAY", wayland);
        set("DISPLAY", x);
        QCOMPARE(DeviceInfo::sessionTypeIn(environment),
                 expected.isEmpty() ? std::nullopt : std::optional<QString>(expected));
    }

    void osReleaseFallbacks() {
        QTemporaryDir root;
        // One object serves the whole test while files appear under its root, so the value has to
        // be read on each call and not kept from the first.
        DeviceInfo device(root.path());
        // Neither file: the system's own description.
        QCOMPARE(device.osRelease(), std::optional<QString>(QSysInfo::prettyProductName()));

        writeFile(root.filePath(QStringLiteral("usr/lib/os-release")),
                  "NAME=Vendor\nPRETTY_NAME=\"Vendor OS 1\"\n");
        QCOMPARE(device.osRelease(), std::optional<QString>(QStringLiteral("Vendor OS 1")));

        // The file in etc comes first but has no PRETTY_NAME. The fallback goes by the key and not
        // by the file, so the vendor file still supplies the value.
        writeFile(root.filePath(QStringLiteral("etc/os-release")), "NAME=Debian\n");
        QCOMPARE(device.osRelease(), std::optional<QString>(QStringLiteral("Vendor OS 1")));

        // Now both files have the key, and the one in etc wins.
        writeFile(root.filePath(QStringLiteral("etc/os-release")),
                  "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
        QCOMPARE(device.osRelease(),
                 std::optional<QString>(QStringLiteral("Debian GNU/Linux 12 (bookworm)")));
    }

    void osReleaseQuoting_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("value");
        QTest::newRow("double quotes")
            << QByteArray("PRETTY_NAME=\"Fedora Linux 40\"\n") << "Fedora Linux 40";
        QTest::newRow("single quotes") << QByteArray("PRETTY_NAME='Arch Linux'\n") << "Arch Linux";
        QTest::newRow("unquoted") << QByteArray("PRETTY_NAME=Alpine\n") << "Alpine";
        QTest::newRow("escapes") << QByteArray("PRETTY_NAME=\"A \\\"quoted\\\" \\\\ OS\"")
                                 << "A \"quoted\" \\ OS";
        // The key has to match up to the equals sign. A prefix match would stop at the first line
        // and return "no".
        QTest::newRow("longer key first")
            << QByteArray("PRETTY_NAME_X=no\nPRETTY_NAME=yes\n") << "yes";
        QTest::newRow("missing") << QByteArray("NAME=x\n") << QString();
        // An empty value is treated like a missing key: the null string in this column stands for
        // nullopt below.
        QTest::newRow("empty") << QByteArray("PRETTY_NAME=\"\"\n") << QString();
    }
    void osReleaseQuoting() {
        QFETCH(QByteArray, contents);
        QFETCH(QString, value);
        QCOMPARE(DeviceInfo::osReleaseValue(contents, QStringLiteral("PRETTY_NAME")),
                 value.isNull() ? std::nullopt : std::optional<QString>(value));
    }

    void deviceOfThisMachine() {
        DeviceInfo device;
        QCOMPARE(device.architecture(), std::optional(QSysInfo::currentCpuArchitecture()));
        // The values differ from machine to machine and build to build, so only their presence is
        // checked.
        QVERIFY(device.osRelease().has_value());
        QVERIFY(device.appVersion().has_value());
        QVERIFY(device.buildNumber().has_value());
    }

    // --- Share dialog

    void copyPassesOnTheLinkOrTheText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QUrl>("uri");
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("label");
        // With both a link and a text the link is copied, and the button's label says so.
        QTest::newRow("link") << "Join me on TARVO"
                              << QUrl(QStringLiteral("https://tarvo.halvern.io/~ops"))
                              << "https://tarvo.halvern.io/~ops"
                              << "Copy link";
        // An empty URL makes the button fall back to the text, with a label to match.
        QTest::newRow("text") << "Join me on TARVO" << QUrl() << "Join me on TARVO"
                              << "Copy text";
    }
    void copyPassesOnTheLinkOrTheText() {
        QFETCH(QString, text);
        QFETCH(QUrl, uri);
        QFETCH(QString, copied);
        // Cleared first, so text left by an earlier test cannot pass for a copy.
        QGuiApplication::clipboard()->clear();
        QString buttonText;
        const ShareResult result =
            shareWith({text, QStringLiteral("TARVO workspace"), uri, {}}, [&](ShareDialog& d) {
                // Read before the click, because the click ends the dialog and the button should
                // not be touched after that.
                buttonText = d.copyButton()->text();
                d.copyButton()->click();
            });
        QCOMPARE(result.status, QStringLiteral("success"));
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        // QTEST compares with the "label" column of the current row, so that column needs no
        // QFETCH.
        QTEST(buttonText, "label");
        QVERIFY(system_.opened.isEmpty());
    }

    void enterCopiesEscapeDismisses() {
        const ShareRequest request{
            {}, QStringLiteral("TARVO"), QUrl(QStringLiteral("https://tarvo.work/x")), {}};
        QGuiApplication::clipboard()->clear();
        ShareResult result = shareWith(request, [](ShareDialog& d) {
            // The return key is sent to the dialog and not to the button, so it copies only if
            // this is the default button.
            QVERIFY(d.copyButton()->isDefault());
            QTest::keyClick(&d, Qt::Key_Return);
        });
        QCOMPARE(result.status, QStringLiteral("success"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://tarvo.work/x"));

        // Escape and the cancel button must give the same status, so a caller cannot tell them
        // apart.
        result = shareWith(request, [](ShareDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
        QCOMPARE(result.status, QStringLiteral("dismissed"));
        result = shareWith(request, [](ShareDialog& d) { d.cancelButton()->click(); });
        QCOMPARE(result.status, QStringLiteral("dismissed"));
    }

    void emailOpensTheMailHandler() {
        // With a link present the body is the link alone, so the text passed here must not show up
        // in the mail. The ampersands in the subject and the link test the escaping.
        const ShareResult result =
            shareWith({QStringLiteral("ignored"),
                       QStringLiteral("TARVO & friends"),
                       QUrl(QStringLiteral("https://tarvo.halvern.io/~ops?a=1&b=2")),
                       {}},
                      [](ShareDialog& d) { d.emailButton()->click(); });
        QCOMPARE(result.status, QStringLiteral("success"));
        // Exactly one URL is expected, which also makes the access to the first element valid.
        QCOMPARE(system_.opened.size(), 1);
        const QUrl mail = system_.opened.first();
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        const QUrlQuery query(mail);
        // An unescaped ampersand would end the value early and give "TARVO " as the subject. Full
        // decoding then restores the original characters for the comparison.
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("TARVO & friends"));
        // The link's own "&b=2" has to stay part of the body rather than become another item of
        // the mail query.
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
                 QStringLiteral("https://tarvo.halvern.io/~ops?a=1&b=2"));
    }

    // A mail handler that cannot start must not count as shared; the user can still copy.
    void failedEmailKeepsTheDialogOpen() {
        FailingLauncher launcher;
        bool errorShown = false;
        const ShareResult result = shareWith(
            {QStringLiteral("hi"), QStringLiteral("TARVO"), QUrl(), {}},
            [&](ShareDialog& d) {
                // The launcher's refusal comes back during the click, so the error can be checked
                // on the next line.
                d.emailButton()->click();
                // Checked while the dialog still exists. A label counts as visible only if its
                // dialog is, and an empty message would tell the user nothing.
                errorShown = d.isVisible() && d.errorLabel()->isVisible() &&
                             !d.errorLabel()->text().isEmpty();
                // The failed e-mail leaves the dialog open, so something else has to close it, or
                // the wait in shareWith would not end. The status is then that of the cancel.
                d.cancelButton()->click();
            },
            &launcher);
        QVERIFY(errorShown);
        QCOMPARE(result.status, QStringLiteral("dismissed"));
    }

    // A modal sheet opens over the middle of its window, never at the screen's edge.
    void sheetIsCentredOnItsWindow() {
        QWidget window;
        window.setGeometry(40, 30, 700, 540); // inside the 800 x 600 offscreen screen
        window.show();
        // Position and size are reliable only once the window is on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ShareSheet sheet;
        QPoint dialogCentre;
        sheet.setDialogObserver([&](ShareDialog& dialog) {
            // Put off by one turn of the event loop so that the dialog has its final place when it
            // is measured. The centre is read before the cancel, as the dialog may be gone
            // afterwards.
            QTimer::singleShot(0, &dialog, [&dialog, &dialogCentre] {
                dialogCentre = dialog.frameGeometry().center();
                dialog.cancelButton()->click();
            });
        });
        // The page hands its whole area as the origin, whose bottom is the window's.
        QCoro::waitFor(sheet.share(
            {QStringLiteral("t"), QStringLiteral("s"), QUrl(), window.rect()}, &window));
        // Taken from the area inside the window's frame. For the geometry above, with its left top
        // corner at 40,30 and a size of 700 by 540, the centre is 389,299.
        const QPoint windowCentre = QRect(window.mapToGlobal(QPoint(0, 0)), window.size()).center();
        // The tolerance covers rounding of odd sizes: a dialog off by 2 in both directions sums to
        // 4 and passes, while 3 and 2 make 5 and fail.
        QVERIFY2((dialogCentre - windowCentre).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2 vs %3,%4")
                                .arg(dialogCentre.x())
                                .arg(dialogCentre.y())
                                .arg(windowCentre.x())
                                .arg(windowCentre.y())));
    }

    // The file holds the identity: owner only, and tightened when an earlier run left it open.
    void preferenceFileIsOwnerOnly() {
        QTemporaryDir config;
        // Set before the store is made, so that its default path lands in the temporary directory.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        const QString folder = config.filePath(QStringLiteral("tarvo"));
        writeFile(folder + QStringLiteral("/tarvo.conf"), "[General]\n");
        // Qt keeps permissions in hexadecimal groups for owner, user, group and others. 0x7755 is
        // thus the usual 755, and 0x6644 on the file is 644: both readable by others.
        QFile::setPermissions(folder, QFile::Permissions(0x7755));
        QFile::setPermissions(folder + QStringLiteral("/tarvo.conf"), QFile::Permissions(0x6644));
        {
            // The block ends the store's life before the permissions are read, so the check sees
            // the state it leaves on disk.
            PreferenceStore store;
            QCOMPARE(store.path(), folder + QStringLiteral("/tarvo.conf"));
            QVERIFY(store.setString(QStringLiteral("tarvo.onboarding.email"),
                                    QStringLiteral("ada@halvern.io")));
        }
        // For a file the current user owns, Qt reports the same rights under both owner and user,
        // so both sets belong in an exact comparison.
        const auto ownerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                     QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
        QCOMPARE(QFile::permissions(folder), ownerOnlyFolder);
        QCOMPARE(QFile::permissions(folder + QStringLiteral("/tarvo.conf")),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

        // A fresh start creates both owner-only; a custom file's existing folder is left alone.
        QVERIFY(QDir(folder).removeRecursively());
        // The constructor alone has to create the folder with these rights, as nothing is stored
        // before the check.
        PreferenceStore fresh;
        QCOMPARE(QFile::permissions(folder), ownerOnlyFolder);
        QTemporaryDir shared;
        // Opened up on purpose. A folder the caller chose may serve others too, so the store must
        // not tighten it.
        QFile::setPermissions(shared.path(), QFile::Permissions(0x7755));
        PreferenceStore custom(shared.filePath(QStringLiteral("x.conf")));
        QCOMPARE(QFile::permissions(shared.path()), QFile::Permissions(0x7755));
        // Only the file itself is covered here, and only reading by others; the folder's rights
        // stay as they were.
        QVERIFY(!(QFile::permissions(custom.path()) & QFile::ReadOther));
        // The directory is deleted when the test returns, so later code must not find the variable
        // still pointing to it.
        qunsetenv("XDG_CONFIG_HOME");
    }

    void withoutADisplayTheSheetIsUnavailable() {
        // Records the condition the result depends on: the test has to run on Qt's offscreen
        // platform.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        // No observer is set, which is the difference from shareWith: there the dialog runs on the
        // same offscreen platform because something is there to drive it. Here nobody could answer
        // it, so the sheet has to return at once.
        ShareSheet sheet;
        const ShareResult result = QCoro::waitFor(
            sheet.share({QStringLiteral("t"), QStringLiteral("s"), {}, {}}, nullptr));
        QCOMPARE(result.status, QStringLiteral("unavailable"));
    }
};

// This macro creates the application object before the first test; the clipboard, the dialogs and
// the event loop need it.
QTEST_MAIN(PlatformServicesTest)
#include "test_platform_services.moc"
