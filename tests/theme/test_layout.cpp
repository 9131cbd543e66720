/*
 * Checks how a window's size and fold state become a layout, and how gesture names become haptics.
 * The pure size calculation is tested by table first; the scaffold tests then show the same result
 * driving a live window, where it picks the body widget, sets the padding and emits a signal.
 * Scaffold results that depend on resize or layout events are awaited, while the fold flag takes
 * effect at once.
 */
#include "ui/layout/adaptive_scaffold.h"
#include "ui/layout/haptics.h"
#include "ui/layout/tarvo_layout_info.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

// Needed so that these enums can be table columns and, for TarvoHaptic, be read back from a
// recorded signal argument.
Q_DECLARE_METATYPE(tarvo::TarvoLayoutClass)
Q_DECLARE_METATYPE(tarvo::TarvoSurfaceMode)
Q_DECLARE_METATYPE(tarvo::TarvoHaptic)

using namespace tarvo;

namespace {
constexpr qreal kUnbounded = TarvoLayoutInfo::kUnbounded;
}

class LayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Neighbouring rows differ by one point to pin each limit: 699x599 is compact and 700x599
    // medium, while 719x600 does not split and 720x600 does. Width alone does not decide the
    // class: 800x800 is expanded, yet the wider 900x700 is only medium.
    void classesAtBreakpoints_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("fold");
        QTest::addColumn<TarvoLayoutClass>("layoutClass");
        QTest::addColumn<TarvoSurfaceMode>("mode");
        QTest::addColumn<bool>("split");
        QTest::addColumn<qreal>("maxWidth");
        using C = TarvoLayoutClass;
        using M = TarvoSurfaceMode;
        QTest::newRow("1280x840") << QSizeF(1280, 840) << false << C::expanded << M::flat << true
                                  << kUnbounded;
        QTest::newRow("900x700") << QSizeF(900, 700) << false << C::medium << M::flat << true
                                 << 720.0;
        QTest::newRow("760x560") << QSizeF(760, 560) << false << C::medium << M::flat << false
                                 << 720.0;
        QTest::newRow("500x800") << QSizeF(500, 800) << false << C::compact << M::flat << false
                                 << 560.0;
        QTest::newRow("699x599") << QSizeF(699, 599) << false << C::compact << M::flat << false
                                 << 560.0;
        QTest::newRow("700x599") << QSizeF(700, 599) << false << C::medium << M::flat << false
                                 << 720.0;
        QTest::newRow("719x600") << QSizeF(719, 600) << false << C::medium << M::flat << false
                                 << 720.0;
        QTest::newRow("720x600") << QSizeF(720, 600) << false << C::medium << M::flat << true
                                 << 720.0;
        QTest::newRow("880x600 minimum window")
            << QSizeF(880, 600) << false << C::medium << M::flat << true << 720.0;
        QTest::newRow("800x800 square")
            << QSizeF(800, 800) << false << C::expanded << M::flat << true << kUnbounded;
        // An empty size is valid input and falls into the smallest class.
        QTest::newRow("empty") << QSizeF(0, 0) << false << C::compact << M::flat << false << 560.0;
        // With a fold reported, a narrow width or a short side is enough for the cover mode, which
        // caps content at 420 instead of compact's usual 560.
        QTest::newRow("fold 580 wide")
            << QSizeF(580, 900) << true << C::compact << M::foldCover << false << 420.0;
        QTest::newRow("fold short side 399")
            << QSizeF(900, 399) << true << C::compact << M::foldCover << false << 420.0;
        QTest::newRow("fold inner 700x650")
            << QSizeF(700, 650) << true << C::medium << M::foldInner << true << 720.0;
        // Same class and mode as the row above, but taller than wide, and it does not split.
        QTest::newRow("fold inner 600x700")
            << QSizeF(600, 700) << true << C::medium << M::foldInner << false << 720.0;
    }
    void classesAtBreakpoints() {
        QFETCH(QSizeF, size);
        QFETCH(bool, fold);
        QFETCH(TarvoLayoutClass, layoutClass);
        QFETCH(TarvoSurfaceMode, mode);
        QFETCH(bool, split);
        QFETCH(qreal, maxWidth);
        const TarvoLayoutInfo info = TarvoLayoutInfo::compute(size, fold);
        QCOMPARE(info.layoutClass, layoutClass);
        QCOMPARE(info.surfaceMode, mode);
        QCOMPARE(info.prefersSplit(), split);
        QCOMPARE(info.contentMaxWidth(), maxWidth);
        // The comparison is strict, so a square such as 800x800 is not landscape.
        QCOMPARE(info.landscape, size.width() > size.height());
        QCOMPARE(info.shortestSide, qMin(size.width(), size.height()));
    }

    void scaffoldFollowsWindow() {
        AdaptiveScaffold scaffold;
        auto* body = new QLabel(QStringLiteral("Your spaces"));
        auto* compactBody = new QLabel(QStringLiteral("narrow"));
        scaffold.setBody(body);
        // The override serves the compact class only; other classes fall back to the general body.
        scaffold.setBodyFor(TarvoLayoutClass::compact, compactBody);
        scaffold.resize(1280, 840);
        scaffold.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scaffold));
        QCOMPARE(scaffold.layoutInfo().layoutClass, TarvoLayoutClass::expanded);
        QCOMPARE(scaffold.currentBody(), body);
        // Any widget inside the scaffold can look up the current layout. The lookup gives nothing
        // for a null widget, so callers have to test the result before using it.
        QCOMPARE(TarvoLayoutScope::maybeOf(body)->size, QSizeF(1280, 840));
        QVERIFY(!TarvoLayoutScope::maybeOf(nullptr));

        // The spy starts after the window is exposed, so the layouts from first showing are not
        // counted.
        QSignalSpy changed(&scaffold, &AdaptiveScaffold::layoutChanged);
        // One point is a change: screens laid out by exact size must follow it.
        scaffold.resize(1281, 840);
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.last().first().value<TarvoLayoutInfo>().size, QSizeF(1281, 840));
        // Setting the same size again must stay silent, otherwise listeners would redo their
        // layout for nothing.
        scaffold.resize(1281, 840);
        QCOMPARE(changed.count(), 1);

        // 500x800 is compact, so the override replaces the general body, which stays alive but
        // hidden.
        scaffold.resize(500, 800);
        QTRY_COMPARE(scaffold.layoutInfo().layoutClass, TarvoLayoutClass::compact);
        QCOMPARE(scaffold.currentBody(), compactBody);
        QVERIFY(compactBody->isVisible());
        QVERIFY(!body->isVisible());
    }

    void scaffoldKeepsRoomOnFoldCover() {
        AdaptiveScaffold scaffold;
        auto* body = new QLabel(QStringLiteral("body"));
        scaffold.setBody(body);
        // This size is flat without a fold and a cover with one, so the padding can change with no
        // resize at all.
        scaffold.resize(580, 900);
        scaffold.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scaffold));
        QCOMPARE(scaffold.bodyPadding(), QMargins());
        scaffold.setFoldReported(true);
        QCOMPARE(scaffold.layoutInfo().surfaceMode, TarvoSurfaceMode::foldCover);
        QCOMPARE(scaffold.bodyPadding(), QMargins(8, 4, 8, 4));
        // The new margins reach the body only when the layout runs, hence the wait.
        QTRY_COMPARE(body->mapTo(&scaffold, QPoint(0, 0)), QPoint(8, 4));
        // The 8 point margins on both sides take 16, leaving 564.
        QTRY_COMPARE(body->width(), 580 - 16);
    }

    // Names are trimmed and compared without case, so " Heart " and "VOTE_NO" still match. The
    // whole word must match: "hearts" gets the light fallback, as does an empty name.
    void gestureHaptics_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<TarvoHaptic>("haptic");
        QTest::addColumn<QString>("feedback");
        QTest::newRow("heart") << "heart" << TarvoHaptic::heavy << "heavy impact";
        QTest::newRow(" Heart ") << " Heart " << TarvoHaptic::heavy << "heavy impact";
        QTest::newRow("down") << "down" << TarvoHaptic::medium << "medium impact";
        QTest::newRow("VOTE_NO") << "VOTE_NO" << TarvoHaptic::medium << "medium impact";
        QTest::newRow("dock") << "dock" << TarvoHaptic::selection << "selection click";
        // The row name spells out the newline so that the test log stays on one line; the data
        // holds a real one.
        QTest::newRow("star\\n") << "star\n" << TarvoHaptic::selection << "selection click";
        QTest::newRow("empty") << "" << TarvoHaptic::light << "light impact";
        QTest::newRow("unknown") << "hearts" << TarvoHaptic::light << "light impact";
    }
    void gestureHaptics() {
        QFETCH(QString, gesture);
        QFETCH(TarvoHaptic, haptic);
        QFETCH(QString, feedback);
        HapticFeedback service;
        QSignalSpy played(&service, &HapticFeedback::played);
        QCOMPARE(playGestureHaptic(service, gesture), haptic);
        // Each gesture plays exactly once. The return value, the signal and lastPlayed() must all
        // report the same haptic.
        QCOMPARE(played.count(), 1);
        QCOMPARE(played.first().first().value<TarvoHaptic>(), haptic);
        QCOMPARE(service.lastPlayed(), haptic);
        QCOMPARE(hapticFeedbackName(haptic), feedback);
    }
};

QTEST_MAIN(LayoutTest)
#include "test_layout.moc"
