// Whether assistive technology is on, as the desktop's accessibility bus reports it, and the web
// engine flag that follows from it.

#include "platform/accessibility/assistive_technology.h"
#include "support/atspi_bus.h"
#include "support/skip_or_fail.h"

#include <QTest>

using namespace tarvo;
using platform::accessibility::assistiveTechnologyActive;
using platform::accessibility::withRendererAccessibility;

// Two separate checks share this class. The detector cases build a session with the bus helper,
// optionally launch the service and switch on one status property, then query the detector over
// that same session. The flag cases need no bus: they pass a flag string to
// withRendererAccessibility and compare the returned bytes. The data tables feed the bodies of the
// same name, row by row.
class AssistiveTechnologyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followsTheAccessibilityBus_data() {
        QTest::addColumn<bool>("launched");
        QTest::addColumn<QString>("property");
        QTest::addColumn<bool>("active");
        QTest::newRow("no accessibility service") << false << QString() << false;
        // A running service alone is not enough: the answer turns true only once one of the two
        // status properties is set.
        QTest::newRow("service, nothing enabled") << true << QString() << false;
        QTest::newRow("screen reader") << true << QStringLiteral("ScreenReaderEnabled") << true;
        QTest::newRow("other assistive technology") << true << QStringLiteral("IsEnabled") << true;
    }

    void followsTheAccessibilityBus() {
        QFETCH(bool, launched);
        QFETCH(QString, property);
        QFETCH(bool, active);
        // Checked before the bus object exists, so a machine lacking the launcher leaves here
        // instead of failing in the middle of the setup.
        if (!test::AtspiBus::available())
            TARVO_SKIP("at-spi-bus-launcher is not installed");
        test::AtspiBus bus;
        QVERIFY2(bus.startSession(), qPrintable(bus.error()));
        if (launched) {
            QVERIFY2(bus.launch(false), qPrintable(bus.error()));
        }
        // An empty property leaves the status as launched. The rows that name one also launch the
        // service, since there is nothing to set a status on otherwise.
        if (!property.isEmpty())
            QVERIFY2(bus.setStatus(property, true), qPrintable(bus.error()));
        QCOMPARE(assistiveTechnologyActive(bus.session()), active);
    }

    void noBusIsNoAssistiveTechnology() {
        // A QDBusConnection made from a name nobody connected is a disconnected one; the detector
        // must answer false for it.
        QVERIFY(!assistiveTechnologyActive(QDBusConnection(QStringLiteral("never-connected"))));
    }

    void addsTheRendererFlagOnce_data() {
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("none") << QByteArray() << QByteArray("--force-renderer-accessibility");
        // The surrounding spaces go, and one space separates the old flags from the added one.
        QTest::newRow("others kept") << QByteArray(" --disable-gpu ")
                                     << QByteArray("--disable-gpu --force-renderer-accessibility");
        QTest::newRow("already there")
            << QByteArray("--force-renderer-accessibility --disable-gpu")
            << QByteArray("--force-renderer-accessibility --disable-gpu");
        // Guards against a plain substring search, which would find the flag inside the longer one
        // and add nothing.
        QTest::newRow("a longer flag is another flag")
            << QByteArray("--force-renderer-accessibility-x")
            << QByteArray("--force-renderer-accessibility-x --force-renderer-accessibility");
    }

    void addsTheRendererFlagOnce() {
        QFETCH(QByteArray, flags);
        QFETCH(QByteArray, expected);
        QCOMPARE(withRendererAccessibility(flags), expected);
    }
};

QTEST_MAIN(AssistiveTechnologyTest)
#include "test_assistive_technology.moc"
