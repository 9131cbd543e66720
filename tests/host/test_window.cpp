// The main window's place across runs, on two screens of the offscreen platform.

#include "main_window.h"
#include "platform/preferences/preference_store.h"
#include "window/app_icon.h"
#include "window/window_placement.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using host::ScreenArea;
using host::WindowPlacement;

// QTest data columns carry their values through QVariant, which needs this type registered. The
// macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(WindowPlacement)

namespace {

// The offscreen platform's screens for this run: a primary one and one to its right.
const QByteArray kScreens = R"({"screens": [
  {"name": "Primary", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96},
  {"name": "Side", "x": 1920, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96}
]})";

// The same layout as kScreens, for the tests that call placeOnScreens directly instead of starting
// a window. Keep the two in step: the table below and the test with a real window both expect
// (460, 190) for a rectangle that lies off both screens.
const QList<ScreenArea> kTwoScreens = {{QStringLiteral("Primary"), QRect(0, 0, 1920, 1080)},
                                       {QStringLiteral("Side"), QRect(1920, 0, 1280, 1024)}};

} // namespace

// One object runs the whole list of slots in declaration order, so what one test leaves in the
// preferences is still there for the next. The store is built with this object, after main has
// pointed the config folder at a temporary one.
class WindowTest : public QObject {
    Q_OBJECT

    platform::PreferenceStore prefs_;

    // QVERIFY returns from this helper only. After a failed save the calling test runs on, already
    // marked as failed.
    void store(const WindowPlacement& placement) { QVERIFY(placement.save(prefs_)); }

private Q_SLOTS:
    // Title bars, taskbars and Alt+Tab read the window's own icon: the brand mark at every size
    // they ask for, not Qt's blank window.
    void windowIconIsTheBrandMark() {
        const QIcon icon = host::appIcon();
        QVERIFY(!icon.isNull());
        // Made before the window shows: reading its PNGs must not load every image plugin.
        QFile maps(QStringLiteral("/proc/self/maps"));
        // The kernel lists each file mapped into the process here, so a loaded plugin shows up by
        // its path. It is read before the pixmap below is asked for, so the check covers just the
        // making of the icon.
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY2(!maps.readAll().contains("/imageformats/"), "an image plugin was loaded");
        const QList<QSize> sizes = icon.availableSizes();
        QVERIFY2(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(256, 256)),
                 qPrintable(QDebug::toString(sizes)));
        const QImage small = icon.pixmap(QSize(16, 16)).toImage();
        QCOMPARE(small.size(), QSize(16, 16));
        int opaque = 0;
        for (int y = 0; y < small.height(); ++y)
            for (int x = 0; x < small.width(); ++x)
                opaque += qAlpha(small.pixel(x, y)) > 128 ? 1 : 0;
        // More than a quarter of the pixels, 64 of 256, must be over half opaque.
        QVERIFY2(opaque > 16 * 16 / 4, "the mark is drawn, not a transparent square");
    }
    void offscreenHasTwoScreens() {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::primaryScreen()->name(), QStringLiteral("Primary"));
    }

    void placeOnScreens_data() {
        QTest::addColumn<WindowPlacement>("saved");
        QTest::addColumn<QRect>("placed");
        const QRect onSide(2000, 100, 1000, 700);
        QTest::newRow("own screen")
            << WindowPlacement{onSide, false, QStringLiteral("Side")} << onSide;
        QTest::newRow("screen renamed, rect still on it")
            << WindowPlacement{onSide, false, QStringLiteral("HDMI-2")} << onSide;
        // Centred on the primary: (1920 - 1000) / 2 = 460 and (1080 - 700) / 2 = 190.
        QTest::newRow("off every screen: centred on the primary")
            << WindowPlacement{QRect(9000, 9000, 1000, 700), false, QStringLiteral("Gone")}
            << QRect(460, 190, 1000, 700);
        // The saved name still picks the screen although the rectangle misses it: 1920 + (1280 -
        // 1000) / 2 = 2060 and (1024 - 700) / 2 = 162.
        QTest::newRow("own screen moved away: centred on it")
            << WindowPlacement{QRect(-3000, 0, 1000, 700), false, QStringLiteral("Side")}
            << QRect(2060, 162, 1000, 700);
        // The size is kept and the corner moves back just far enough: 1920 - 1000 = 920 and 1080 -
        // 700 = 380.
        QTest::newRow("hanging off the right edge: moved in")
            << WindowPlacement{QRect(1500, 900, 1000, 700), false, QStringLiteral("Primary")}
            << QRect(920, 380, 1000, 700);
        QTest::newRow("larger than its screen: shrunk to it")
            << WindowPlacement{QRect(1900, -50, 3000, 2000), false, QStringLiteral("Side")}
            << QRect(1920, 0, 1280, 1024);
        // From x = 1800 the window covers 120 pixels of the primary and 880 of the side screen, so
        // the side screen wins. Only x has to move; y = 10 already fits.
        QTest::newRow("no name, mostly on the side screen")
            << WindowPlacement{QRect(1800, 10, 1000, 700), false, QString()}
            << QRect(1920, 10, 1000, 700);
    }
    void placeOnScreens() {
        QFETCH(WindowPlacement, saved);
        QFETCH(QRect, placed);
        QCOMPARE(host::placeOnScreens(saved, kTwoScreens, QSize(880, 600)), placed);
    }

    void screenSmallerThanMinimumKeepsTheCornerReachable() {
        const QList<ScreenArea> small = {{QStringLiteral("Small"), QRect(0, 0, 800, 600)}};
        // The minimum size wins over the screen size: 880 is wider than the 800 available, so 80
        // pixels hang off the right, while the top left corner stays at the origin.
        const QRect placed = host::placeOnScreens(
            WindowPlacement{QRect(300, 300, 1000, 700), false, QString()}, small, QSize(880, 600));
        QCOMPARE(placed, QRect(0, 0, 880, 600));
    }

    void garbledGeometryIsIgnored() {
        QVERIFY(
            prefs_.setString(QStringLiteral("tarvo.window.geometry"), QStringLiteral("1,2,x,4")));
        QVERIFY(!WindowPlacement::load(prefs_));
        // These four fields are all numbers, but the third is zero, which load must refuse just as
        // it refuses text.
        QVERIFY(
            prefs_.setString(QStringLiteral("tarvo.window.geometry"), QStringLiteral("1,2,0,4")));
        QVERIFY(!WindowPlacement::load(prefs_));
    }

    // Close, start again on the same config: the window is where it was, App's first-run
    // centring notwithstanding; then maximised on the side screen.
    void placementSurvivesRestart() {
        const QRect onSide(2000, 100, 1000, 700);
        {
            host::MainWindow first;
            QVERIFY2(first.startApp({}), qPrintable(first.errorString()));
            first.setGeometry(onSide);
            // The platform may report a new geometry through events, so the test waits for it
            // before closing. Otherwise the saved placement could be an older one.
            QTRY_COMPARE(first.geometry(), onSide);
            QVERIFY(first.close());
        }
        {
            host::MainWindow second;
            QVERIFY(second.startApp({}));
            // Compared without waiting: the saved rectangle has to be in place by the time
            // startApp returns.
            QCOMPARE(second.geometry(), onSide);
            QTRY_COMPARE(second.screen()->name(), QStringLiteral("Side"));
            second.setWindowState(Qt::WindowMaximized);
            QTRY_VERIFY(second.isMaximized());
            QVERIFY(second.close());
        }
        host::MainWindow third;
        QVERIFY(third.startApp({}));
        QTRY_VERIFY(third.isMaximized());
        // The rectangle from before maximising must survive too, or leaving the maximised state
        // would lose the user's place.
        QCOMPARE(third.normalGeometry(), onSide);
        QTRY_COMPARE(third.screen()->name(), QStringLiteral("Side"));
        // This store was opened before the three windows ran, so it has to read the file again to
        // see what they saved.
        prefs_.reload();
        const std::optional<WindowPlacement> saved = WindowPlacement::load(prefs_);
        QVERIFY(saved && saved->maximized);
    }

    void placementOffEveryScreenLandsOnThePrimary() {
        // Replaces the maximised placement left by the test before, which is why the window must
        // also come up unmaximised.
        store(WindowPlacement{QRect(9000, 9000, 1000, 700), false, QStringLiteral("DP-9")});
        host::MainWindow window;
        QVERIFY(window.startApp({}));
        QVERIFY(!window.isMaximized());
        QCOMPARE(window.geometry(), QRect(460, 190, 1000, 700));
        QTRY_COMPARE(window.screen()->name(), QStringLiteral("Primary"));
    }

    // A theme's "tarvo" (the package installs one in hicolor) takes the window's icon once the
    // window has painted, not before: reading the theme would hold up the first screen.
    void themeIconFollowsTheFirstPaint() {
        QTemporaryDir themes;
        const QString folder = themes.filePath(QStringLiteral("test/16x16/apps"));
        QVERIFY(QDir().mkpath(folder));
        QFile index(themes.filePath(QStringLiteral("test/index.theme")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Test\nDirectories=16x16/apps\n\n"
                    "[16x16/apps]\nSize=16\nType=Fixed\n");
        index.close();
        QImage mark(16, 16, QImage::Format_ARGB32);
        mark.fill(Qt::red);
        QVERIFY(mark.save(folder + QStringLiteral("/tarvo.png")));
        const QStringList paths = QIcon::themeSearchPaths();
        const QString theme = QIcon::themeName();
        // Theme settings and the window icon belong to the whole application. The guard is
        // declared after the temporary folder, so it puts them back before that folder is deleted,
        // also when a check returns early.
        const auto restore = qScopeGuard([&] {
            QIcon::setThemeSearchPaths(paths);
            QIcon::setThemeName(theme);
            QApplication::setWindowIcon(host::appIcon());
        });
        QIcon::setThemeSearchPaths({themes.path()});
        QIcon::setThemeName(QStringLiteral("test"));
        QApplication::setWindowIcon(host::appIcon());

        QWidget window;
        window.resize(200, 100);
        host::useThemeIconOncePainted(&window);
        QCoreApplication::processEvents();
        // An icon not taken from a theme has no name, so an empty name shows that handling events
        // before the first paint changed nothing.
        QVERIFY(QApplication::windowIcon().name().isEmpty());
        window.show();
        QTRY_COMPARE(QApplication::windowIcon().name(), QStringLiteral("tarvo"));
    }
};

int main(int argc, char** argv) {
    // Declared first so that it outlives the application and the test object, which use files
    // inside it.
    QTemporaryDir home;
    QFile screens(home.filePath(QStringLiteral("screens.json")));
    if (!screens.open(QIODevice::WriteOnly) || screens.write(kScreens) < 0)
        return 2;
    screens.close();
    // Both variables must be set before QApplication is built, because the platform plugin reads
    // its screen file at that point. The file is closed by then, so its contents are on disk.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window.moc"
