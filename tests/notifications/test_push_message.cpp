// What a push turns into: the alert it raises, what a click on it opens, and the registration.

#include "native/push/push_message.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tarvo;

// Feeds raw JSON through PushMessage::parse and checks what the free functions derive from the
// result. The _data slots fill the rows that the slot of the same name reads back by column name,
// so a renamed column must change in both. The registration test goes the other way, from plain
// strings to JSON bytes.
class PushMessageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void alert_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("escalation");
        QTest::newRow("kind Escalation, any case")
            << QByteArray("{\"data\":{\"kind\":\"Escalation\",\"payload\":\"tarvo://timeline\"}}")
            << "TARVO"
            << ""
            << "tarvo://timeline" << true;
        QTest::newRow("mention") << QByteArray("{\"data\":{\"kind\":\"mention\"}}") << "TARVO"
                                 << ""
                                 << "tarvo://timeline" << false;
        QTest::newRow("data only, channel link")
            << QByteArray("{\"data\":{\"payload\":\"tarvo://channel/ops\"}}") << "TARVO"
            << ""
            << "tarvo://channel/ops" << false;
        // The notification's title and body beat those in data, so T and B win over t, b and p.
        QTest::newRow("visible part wins")
            << QByteArray("{\"notification\":{\"title\":\"T\",\"body\":\"B\"},"
                          "\"data\":{\"title\":\"t\",\"body\":\"b\",\"bodyPreview\":\"p\"}}")
            << "T"
            << "B"
            << "tarvo://timeline" << false;
        QTest::newRow("data title, preview as body")
            << QByteArray("{\"data\":{\"title\":\"t\",\"bodyPreview\":\"p\"}}") << "t"
            << "p"
            << "tarvo://timeline" << false;
        // The link is passed on as it came, with no scheme added to /~a.
        QTest::newRow("deepLink before timeline")
            << QByteArray("{\"data\":{\"deepLink\":\"/~a\",\"timeline\":\"/timeline\"}}") << "TARVO"
            << ""
            << "/~a" << false;
        // A string for notification, a number for title or kind and an array for payload are
        // skipped, not converted: the title is TARVO, not 5.
        QTest::newRow("wrong types read as absent")
            << QByteArray(
                   "{\"notification\":\"x\",\"data\":{\"title\":5,\"payload\":[\"a\"],\"kind\":1}}")
            << "TARVO"
            << ""
            << "tarvo://timeline" << false;
    }

    void alert() {
        QFETCH(QByteArray, json);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, payload);
        QFETCH(bool, escalation);
        const auto message = PushMessage::parse(json);
        QVERIFY(message);
        const PushAlert a = alertForPush(*message, 1765790123456);
        QCOMPARE(a.title, title);
        QCOMPARE(a.body, body);
        QCOMPARE(a.payload, payload);
        QCOMPARE(a.escalation, escalation);
        // The id comes from the timestamp passed in: 1765790123456 gives 23456, its last five
        // digits.
        QCOMPARE(a.id, 23456);
    }

    // Valid JSON is not enough: an array parses as JSON but still yields no message.
    void notAnObjectIsNoMessage() {
        QVERIFY(!PushMessage::parse("[1,2]"));
        QVERIFY(!PushMessage::parse("not json"));
        QVERIFY(!PushMessage::parse(QByteArray()));
    }

    void clickedPayload_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<QString>>("payload");
        QTest::newRow("payload") << QByteArray(
                                        "{\"data\":{\"payload\":\"^general\",\"deepLink\":\"x\"}}")
                                 << std::optional<QString>(QStringLiteral("^general"));
        QTest::newRow("timeline only") << QByteArray("{\"data\":{\"timeline\":\"/timeline\"}}")
                                       << std::optional<QString>(QStringLiteral("/timeline"));
        QTest::newRow("nothing opens")
            << QByteArray("{\"notification\":{\"title\":\"T\"}}") << std::optional<QString>();
    }

    void clickedPayload() {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<QString>, payload);
        // Rows must hold a JSON object, since the parsed message is dereferenced at once.
        QCOMPARE(clickedPushPayload(*PushMessage::parse(json)), payload);
    }

    void registrationBodyKeepsItsOrder() {
        const QByteArray body =
            pushRegistrationBody(QStringLiteral("https://push.example/up?x=\"1\""), QString(),
                                 QStringLiteral("X1"), QStringLiteral("1.2.3"));
        // Compared byte for byte, because QJsonObject sorts its keys and would lose this order.
        // The null QString leaves no JSON null behind: userId and tenantSlug are both empty
        // strings.
        QCOMPARE(body, QByteArray("{\"token\":\"https://push.example/up?x=\\\"1\\\"\",\"platform\":"
                                  "\"linux\",\"userId\":\"\",\"tenantSlug\":\"\",\"deviceModel\":"
                                  "\"X1\",\"appVersion\":\"1.2.3\",\"provider\":\"unifiedpush\"}"));
        // The quotes inside the URL must be escaped for this to parse.
        QVERIFY(QJsonDocument::fromJson(body).isObject());
    }
};

// A QCoreApplication is enough, as nothing here needs a display.
QTEST_GUILESS_MAIN(PushMessageTest)
#include "test_push_message.moc"
