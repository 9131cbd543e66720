/*
 * Checks two small helpers: the one that turns typed phone numbers and emails into one address
 * form, and the ones that read text and integers out of JSON. The address and JSON text tests are
 * table driven: a function ending in _data fills the rows, and Qt Test runs the function of the
 * same name once for each row. The strict member test works on a single object instead and checks
 * both the return value and what is left in the target. The tests share no state, so their order
 * does not matter.
 */
#include "base/imessage_address.h"
#include "base/json_member.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using tarvo::JsonText;
using tarvo::JsonTexts;

// Test data columns pass through Qt's meta-type system, so the optional has to be known there
// before it can be a column type.
Q_DECLARE_METATYPE(std::optional<QString>)

class BaseTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The app normalises before it sends and the host normalises what it gets: both must land
    // on the same address, whatever digits the user's keyboard typed.
    void normalisesIMessageAddresses_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Ten digits are taken as a number without its country code: 5551234567 gets +1 in front.
        QTest::newRow("us formatted")
            << QStringLiteral("(555) 123-4567") << QStringLiteral("+15551234567");
        // Eleven digits that begin with 1 already hold the country code, so only the plus is
        // added.
        QTest::newRow("us with one")
            << QStringLiteral("1 555 123 4567") << QStringLiteral("+15551234567");
        QTest::newRow("eleven digits")
            << QStringLiteral("15551234567") << QStringLiteral("+15551234567");
        QTest::newRow("dots") << QStringLiteral("555.123.4567") << QStringLiteral("+15551234567");
        QTest::newRow("dashes") << QStringLiteral("1-555-123-4567")
                                << QStringLiteral("+15551234567");
        QTest::newRow("plus country")
            << QStringLiteral(" +44 20 7946 0958 ") << QStringLiteral("+442079460958");
        // Twelve digits get a plus but no extra 1, so the result equals that of the row above,
        // where the plus was typed.
        QTest::newRow("country without plus")
            << QStringLiteral("442079460958") << QStringLiteral("+442079460958");
        // Too short for the ten digit rule: no country code is added, only the plus.
        QTest::newRow("seven digits") << QStringLiteral("5551234") << QStringLiteral("+5551234");
        QTest::newRow("line spaces around")
            << QStringLiteral("\t+1 (555) 123-4567\n") << QStringLiteral("+15551234567");
        // Digits count by their value, not their code: U+0665 is 5 and U+0661 is 1, so this reads
        // 5551234567 and then follows the ten digit rule. The result is in ASCII digits.
        QTest::newRow("arabic-indic digits")
            << QStringLiteral("\u0665\u0665\u0665 \u0661\u0662\u0663 \u0664\u0665\u0666\u0667")
            << QStringLiteral("+15551234567");
        QTest::newRow("persian digits with plus")
            << QStringLiteral("+\u06F9\u06F8 \u06F9\u06F1\u06F2 \u06F3\u06F4\u06F5 "
                              "\u06F6\u06F7\u06F8\u06F9")
            << QStringLiteral("+989123456789");
        QTest::newRow("devanagari digits")
            << QStringLiteral("+\u096F\u0967 \u096F\u096E\u096D\u096C\u096B "
                              "\u096A\u0969\u0968\u0967\u0966")
            << QStringLiteral("+919876543210");
        // The full-width brackets and hyphen are dropped just as their ASCII forms are.
        QTest::newRow("full-width digits")
            << QStringLiteral("\uFF08\uFF15\uFF15\uFF15\uFF09\uFF11\uFF12\uFF13\uFF0D"
                              "\uFF14\uFF15\uFF16\uFF17")
            << QStringLiteral("+15551234567");
        QTest::newRow("full-width plus")
            << QStringLiteral("\uFF0B\uFF11 \uFF15\uFF15\uFF15 \uFF11\uFF12\uFF13 "
                              "\uFF14\uFF15\uFF16\uFF17")
            << QStringLiteral("+15551234567");
        // Each digit is converted by itself, so one number may mix scripts: U+0662 U+0660 is the
        // 20 after 44.
        QTest::newRow("mixed scripts")
            << QStringLiteral("+44 \u0662\u0660 7946 0958") << QStringLiteral("+442079460958");
        // Outside the basic plane: two UTF-16 units per digit.
        QTest::newRow("mathematical digits")
            << QStringLiteral("\U0001D7D3\U0001D7D3\U0001D7D3\U0001D7CF\U0001D7D0\U0001D7D1"
                              "\U0001D7D2\U0001D7D3\U0001D7D4\U0001D7D5")
            << QStringLiteral("+15551234567");
        // If the superscript two counted, there would be eleven digits instead of ten and the +1
        // rule would no longer fit.
        QTest::newRow("superscript is no digit")
            << QStringLiteral("555 123 4567\u00B2") << QStringLiteral("+15551234567");
        // With no decimal digit in it the text is not treated as a phone number and comes back as
        // it was.
        QTest::newRow("circled numbers are no digits")
            << QStringLiteral("\u2460\u2461\u2462") << QStringLiteral("\u2460\u2461\u2462");
        QTest::newRow("email") << QStringLiteral("  ann@example.com ")
                               << QStringLiteral("ann@example.com");
        QTest::newRow("email keeps its case")
            << QStringLiteral("  Ann@Example.COM\n") << QStringLiteral("Ann@Example.COM");
        // The at sign wins over the digits: the plus, the digits and even the inner space stay.
        QTest::newRow("email with digits")
            << QStringLiteral("+1 555@example.com") << QStringLiteral("+1 555@example.com");
        QTest::newRow("no digits") << QStringLiteral("  someone  ") << QStringLiteral("someone");
        // Without digits only the outer spaces go; the punctuation is not stripped, so the result
        // is not empty.
        QTest::newRow("only punctuation") << QStringLiteral(" (-) .- ") << QStringLiteral("(-) .-");
        QTest::newRow("lone plus") << QStringLiteral("+") << QStringLiteral("+");
        // QString's comparison treats null and empty as equal, so the row holds whichever of the
        // two comes back.
        QTest::newRow("spaces only") << QStringLiteral("   ") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void normalisesIMessageAddresses() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(tarvo::normalizeIMessageAddress(input), expected);
        // What the app sent, the host normalises again: it must stay the same address.
        QCOMPARE(tarvo::normalizeIMessageAddress(expected), expected);
    }

    void readsJsonText_data() {
        QTest::addColumn<QByteArray>("json");
        // The flags travel as a plain int and become JsonTexts again in the test. With 0 only real
        // JSON strings are read; numbers, booleans and structures must each be asked for.
        QTest::addColumn<int>("also");
        QTest::addColumn<std::optional<QString>>("text");
        const int scalars = int(JsonText::numbers | JsonText::booleans);
        const int all = scalars | int(JsonText::structures);
        // Every value sits in a one-element array, since the test reads it back as element 0 of a
        // parsed document.
        QTest::newRow("string") << QByteArray(R"(["a b"])") << 0
                                << std::optional(QStringLiteral("a b"));
        QTest::newRow("number not asked") << QByteArray("[7]") << 0 << std::optional<QString>();
        QTest::newRow("whole number keeps every digit")
            << QByteArray("[1234567]") << scalars << std::optional(QStringLiteral("1234567"));
        // This is 2^53 + 1, which a double cannot hold: going through one would give
        // 9007199254740992.
        QTest::newRow("beyond a double's digits")
            << QByteArray("[9007199254740993]") << scalars
            << std::optional(QStringLiteral("9007199254740993"));
        QTest::newRow("fraction shortest")
            << QByteArray("[0.1]") << scalars << std::optional(QStringLiteral("0.1"));
        QTest::newRow("boolean") << QByteArray("[false]") << scalars
                                 << std::optional(QStringLiteral("false"));
        // Asking for numbers does not let booleans in; each kind has its own flag.
        QTest::newRow("boolean not asked")
            << QByteArray("[true]") << int(JsonText::numbers) << std::optional<QString>();
        QTest::newRow("object not asked")
            << QByteArray(R"([{"a":1}])") << scalars << std::optional<QString>();
        QTest::newRow("object compact") << QByteArray(R"([{ "a" : [1, 2] }])") << all
                                        << std::optional(QStringLiteral(R"({"a":[1,2]})"));
        // Null has no text even when every kind is asked for.
        QTest::newRow("null") << QByteArray("[null]") << all << std::optional<QString>();
    }
    void readsJsonText() {
        QFETCH(QByteArray, json);
        QFETCH(int, also);
        QFETCH(std::optional<QString>, text);
        const QJsonValue value = QJsonDocument::fromJson(json).array().at(0);
        QCOMPARE(tarvo::jsonText(value, JsonTexts::fromInt(also)), text);
    }

    // Strict members: the wrong type spoils the object, absent and null leave the default.
    void readsStrictMembers() {
        const QJsonObject object = QJsonDocument::fromJson(R"({"s": "x", "n": 2.9, "z": null,
            "big": 1e19, "t": "3"})")
                                       .object();
        std::optional<QString> text;
        QVERIFY(tarvo::readJsonText(object, QStringLiteral("s"), text));
        QCOMPARE(text, QStringLiteral("x"));
        QString kept = QStringLiteral("default");
        // Null and a missing member both count as success, so the caller's default stays and the
        // object is still good.
        QVERIFY(tarvo::readJsonText(object, QStringLiteral("z"), kept));
        QVERIFY(tarvo::readJsonText(object, QStringLiteral("missing"), kept));
        QCOMPARE(kept, QStringLiteral("default"));
        QVERIFY(!tarvo::readJsonText(object, QStringLiteral("n"), kept));

        // A start value other than 0 shows that the missing member leaves the target alone instead
        // of clearing it.
        qint64 number = -1;
        QVERIFY(tarvo::readJsonInteger(object, QStringLiteral("missing"), number));
        QCOMPARE(number, -1);
        // The fraction is cut off, not rounded: 2.9 gives 2, where rounding would give 3.
        QVERIFY(tarvo::readJsonInteger(object, QStringLiteral("n"), number));
        QCOMPARE(number, 2);
        // 1e19 is a whole number but lies above the qint64 maximum of about 9.22e18, so it is
        // refused, not clamped or wrapped.
        QVERIFY(!tarvo::readJsonInteger(object, QStringLiteral("big"), number));
        // A string of digits is still a string: "3" is not parsed into a number.
        QVERIFY(!tarvo::readJsonInteger(object, QStringLiteral("t"), number));
    }
};

QTEST_GUILESS_MAIN(BaseTest)
#include "test_base.moc"
