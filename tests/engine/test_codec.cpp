/*
 * Puts values through the message codec, the method codec and the lenient readers of Value, and
 * compares what comes back. The round-trip rows are encoded and decoded again, while the malformed
 * rows are hand-written bytes that must end in an error with a text. In those bytes a value starts
 * with a tag, then its size or count where it has one, then its content. The method tests wrap
 * such values in calls and reply envelopes. The tests share no state and can run in any order.
 */
#include "engine/method_codec.h"
#include "engine/standard_message_codec.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace tarvo::engine;

// QTest keeps table columns as QVariant, so Value must be a known metatype for addColumn and
// QFETCH to take it.
Q_DECLARE_METATYPE(tarvo::engine::Value)

class CodecTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data() {
        QTest::addColumn<Value>("value");
        QTest::newRow("null") << Value();
        QTest::newRow("true") << Value(true);
        QTest::newRow("false") << Value(false);
        QTest::newRow("int32 min") << Value(qint64(INT32_MIN));
        QTest::newRow("int32 max") << Value(qint64(INT32_MAX));
        // 2147483648, the first value that no longer fits the 32-bit form.
        QTest::newRow("int64 beyond int32") << Value(qint64(INT32_MAX) + 1);
        QTest::newRow("int64 min") << Value(std::numeric_limits<qint64>::min());
        QTest::newRow("double") << Value(3.25);
        QTest::newRow("negative zero") << Value(-0.0);
        QTest::newRow("infinity") << Value(std::numeric_limits<double>::infinity());
        QTest::newRow("empty text") << Value(QString());
        QTest::newRow("utf8 text") << Value(QStringLiteral("tarvo · ^ops — ünïcødé 🚀"));
        // 300 does not fit a one-byte size and 70000 in the next row does not fit a two-byte one,
        // so the two rows reach the longer size forms.
        QTest::newRow("text of 300 bytes") << Value(QString(300, u'x'));
        QTest::newRow("text of 70000 bytes") << Value(QString(70000, u'y'));
        QTest::newRow("empty list") << Value(Value::List{});
        QTest::newRow("empty map") << Value(Value::Map{});
        QTest::newRow("nested") << Value(
            Value::Map{{QStringLiteral("chats"),
                        Value::List{Value{{QStringLiteral("guid"), QStringLiteral("iMessage;-;+1")},
                                          {QStringLiteral("unread"), qint64(3)},
                                          {QStringLiteral("score"), 0.5}},
                                    Value(), Value(true)}},
                       {QStringLiteral("ok"), true}});
        // Doubles after a text of odd length must stay 8-byte aligned on both sides.
        QTest::newRow("aligned double after text")
            << Value(Value::List{QStringLiteral("abc"), 1.5, QStringLiteral("d"), 2.5});
    }
    void roundTrip() {
        QFETCH(Value, value);
        const QByteArray bytes = StandardMessageCodec::encode(value);
        const DecodeResult decoded = StandardMessageCodec::decode(bytes);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        // The text form is compared first because a mismatch then prints both values; the
        // comparison below would say no more than that it failed.
        QCOMPARE(decoded.value->debugString(), value.debugString());
        QVERIFY(*decoded.value == value);
    }

    // NaN is unequal to itself, so it cannot be a row of roundTrip, whose last check is equality.
    void nanSurvives() {
        const auto decoded =
            StandardMessageCodec::decode(StandardMessageCodec::encode(Value(std::nan(""))));
        QVERIFY(decoded.ok());
        QVERIFY(std::isnan(decoded.value->toDouble()));
    }

    void malformed_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("unknown tag") << QByteArray("\x42", 1);
        // Tag 3 needs four bytes of content, and two are there.
        QTest::newRow("truncated int32") << QByteArray("\x03\x01\x02", 3);
        QTest::newRow("truncated int64") << QByteArray("\x04\x01\x02\x03", 4);
        // The seven zeros pad the double to offset 8; of its eight bytes one is left.
        QTest::newRow("truncated double") << QByteArray("\x06\0\0\0\0\0\0\0\x01", 9);
        // The size says 5 and two characters follow. The literal is split because "\x05ab" would
        // be read as a single hex escape.
        QTest::newRow("string longer than message") << QByteArray("\x07\x05"
                                                                  "ab",
                                                                  4);
        // 0xfe announces a two-byte size, of which one byte is there.
        QTest::newRow("string size truncated") << QByteArray("\x07\xfe\x01", 3);
        // 0xff announces a four-byte size, low byte first: here 0x7fffffff, over two thousand
        // million bytes in a message of six.
        QTest::newRow("huge string size") << QByteArray("\x07\xff\xff\xff\xff\x7f", 6);
        QTest::newRow("list count lies") << QByteArray("\x0c\xff\xff\xff\xff\x7f", 6);
        // Three entries are promised, but the message ends after the first key, "a".
        QTest::newRow("map count lies") << QByteArray("\x0d\x03\x07\x01"
                                                      "a",
                                                      5);
        // One entry with the int32 1 as key and null as value. It is complete otherwise, so the
        // key's type is the one reason to refuse it.
        QTest::newRow("map key not text") << QByteArray("\x0d\x01\x03\x01\0\0\0\0", 8);
        // The first zero is already a whole null value, and the second is left over.
        QTest::newRow("trailing bytes") << QByteArray("\x00\x00", 2);
        QByteArray deep;
        // A thousand lists of one element, each inside the one before, with a null in the
        // innermost. The counts are all true, so it is the depth that must be refused.
        for (int i = 0; i < 1000; ++i)
            deep.append("\x0c\x01", 2);
        deep.append('\0');
        QTest::newRow("nesting too deep") << deep;
    }
    void malformed() {
        QFETCH(QByteArray, bytes);
        const DecodeResult decoded = StandardMessageCodec::decode(bytes);
        QVERIFY(!decoded.ok());
        QVERIFY(!decoded.error.isEmpty());
    }

    // Every prefix of a valid message is an error, never a crash or an over-read.
    void everyTruncationFails() {
        const Value v{
            {QStringLiteral("a"), Value::List{1.5, QStringLiteral("xyz"), qint64(1) << 40}},
            {QStringLiteral("b"), QString(300, u'q')}};
        const QByteArray bytes = StandardMessageCodec::encode(v);
        // Starts at the empty message and stops one byte short of the whole one; the failing
        // length is printed.
        for (qsizetype n = 0; n < bytes.size(); ++n)
            QVERIFY2(!StandardMessageCodec::decode(bytes.left(n)).ok(),
                     qPrintable(QString::number(n)));
    }

    void oversizedMessageIsRefused() {
        QByteArray big(StandardMessageCodec::maxMessageBytes + 1, '\0');
        QVERIFY(!StandardMessageCodec::decode(big).ok());
    }

    void methodCallAndEnvelopes() {
        const MethodCall call{QStringLiteral("send"), Value{{QStringLiteral("text"), 2.5}}};
        const auto decoded = MethodCodec::decodeMethodCall(MethodCodec::encodeMethodCall(call));
        QVERIFY(decoded);
        QCOMPARE(decoded->method, call.method);
        QVERIFY(decoded->arguments == call.arguments);

        const MethodReply ok = MethodCodec::decodeEnvelope(MethodCodec::encodeSuccessEnvelope(1.5));
        QVERIFY(ok.isSuccess());
        QCOMPARE(ok.value.toDouble(), 1.5);

        const MethodReply err = MethodCodec::decodeEnvelope(MethodCodec::encodeErrorEnvelope(
            QStringLiteral("bad_args"), QStringLiteral("text required"), Value(qint64(7))));
        QVERIFY(err.isError());
        QCOMPARE(err.errorCode, QStringLiteral("bad_args"));
        QCOMPARE(err.errorMessage, QStringLiteral("text required"));
        QCOMPARE(err.errorDetails.toInt(), 7);

        // An empty reply is an answer of its own, "not implemented", and not a decoding error.
        QVERIFY(MethodCodec::decodeEnvelope(QByteArray()).isNotImplemented());
        // A leading 5 marks neither success nor error.
        QCOMPARE(MethodCodec::decodeEnvelope(QByteArray("\x05\x00", 2)).errorCode,
                 QStringLiteral("decode_error"));
        // A success envelope whose text claims nine bytes and has none.
        QCOMPARE(MethodCodec::decodeEnvelope(QByteArray("\x00\x07\x09", 3)).errorCode,
                 QStringLiteral("decode_error"));
        // An int32 stands where the method's name belongs, followed by null arguments, so the call
        // is refused for the name's type.
        QVERIFY(!MethodCodec::decodeMethodCall(QByteArray("\x03\0\0\0\0\0", 6)));
    }

    void lenientReaders() {
        QCOMPARE(Value(QStringLiteral(" 42 ")).asInt(), 42);
        QCOMPARE(Value(41.9).asInt(), 41);
        // Beyond the integer range: the nearest end, never whatever the cast makes of it.
        QCOMPARE(Value(1e300).asInt(), std::numeric_limits<qint64>::max());
        QCOMPARE(Value(-1e300).asInt(), std::numeric_limits<qint64>::min());
        QCOMPARE(Value(QStringLiteral("1e300")).asInt(), std::numeric_limits<qint64>::max());
        // The argument is the fallback for text that is no number.
        QCOMPARE(Value(QStringLiteral("x")).asInt(9), 9);
        QCOMPARE(Value(qint64(3)).asDouble(), 3.0);
        QCOMPARE(Value(qint64(3)).asString(), QStringLiteral("3"));
        // Text and numbers do not count as true here, however much they look like it.
        QVERIFY(!Value(QStringLiteral("true")).isTrue());
        QVERIFY(!Value(qint64(1)).isTrue());
        QVERIFY(Value(true).isTrue());
        // Looking up a key in a null value gives null, so lookups can be chained without checking
        // each step.
        QVERIFY(Value()[QStringLiteral("k")].isNull());
    }
};

int runCodecTests(int argc, char** argv) {
    CodecTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_codec.moc"
