#include "base/channel_names.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "intelligence/fallback_summary.h"
#include "intelligence/language_model.h"
#include "intelligence/on_device_intelligence_channel.h"
#include "support/event_flush.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QtTest>
#include <optional>

using tarvo::engine::ChannelBus;
using tarvo::engine::MethodChannel;
using tarvo::engine::MethodReply;
using tarvo::engine::Value;
using tarvo::host::GenerationResult;
using tarvo::host::LanguageModel;
using tarvo::host::OnDeviceIntelligenceChannel;

Q_DECLARE_METATYPE(tarvo::engine::Value)

namespace {

const QString bullet = QStringLiteral("\u2022 ");

// Stands in for an on-device model, which this machine does not have.
class ScriptedModel : public LanguageModel {
public:
    bool available = true;
    GenerationResult answer = GenerationResult::success(QStringLiteral("  \n model answer \n\n"));
    // A prompt containing this waits for `release` before answering.
    QString holdPrompt;
    QSemaphore release;

    bool isAvailable() const override { return available; }
    GenerationResult respond(const QString& prompt) override {
        {
            QMutexLocker lock(&mutex_);
            prompts_.append(prompt);
            offUiThread_ = QThread::currentThread() != qApp->thread();
        }
        if (!holdPrompt.isEmpty() && prompt.contains(holdPrompt))
            release.acquire();
        return answer;
    }
    QStringList prompts() const {
        QMutexLocker lock(&mutex_);
        return prompts_;
    }
    bool ranOffUiThread() const {
        QMutexLocker lock(&mutex_);
        return offUiThread_;
    }

private:
    mutable QMutex mutex_;
    QStringList prompts_;
    bool offUiThread_ = false;
};

// Calls a method from the app's end and waits for the reply on the UI thread.
MethodReply call(ChannelBus& bus, const QString& method, const Value& args = {}) {
    MethodChannel channel(bus.appEnd(), tarvo::channels::onDeviceIntelligence);
    std::optional<MethodReply> reply;
    channel.invokeMethod(method, args, [&reply](const MethodReply& r) { reply = r; });
    QElapsedTimer timer;
    timer.start();
    while (!reply && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return reply.value_or(MethodReply::error(QStringLiteral("timeout")));
}

QString textReply(ChannelBus& bus, const QString& method, const Value& args) {
    const MethodReply reply = call(bus, method, args);
    if (!reply.isSuccess())
        return QStringLiteral("<%1: %2>").arg(reply.errorCode, reply.errorMessage);
    return reply.value.toString(QStringLiteral("<not a text>"));
}

QString sentence(int index, int length = 60) {
    QString s = QStringLiteral("Sentence %1 ").arg(index);
    while (s.size() < length)
        s += u'w';
    return s;
}

} // namespace

class IntelligenceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fallbackSummary_data();
    void fallbackSummary();

    void capabilitiesWithoutModel();
    void summarizeAndRewriteUseFallbackWithoutModel();
    void inputIsCutBeforeGeneration_data();
    void inputIsCutBeforeGeneration();
    void badArguments_data();
    void badArguments();
    void unknownMethodIsNotImplemented();

    void classifyLanguages_data();
    void classifyLanguages();
    void classifyCountsUserPerceivedCharacters();

    void modelPromptsAndTrimmedAnswers();
    void modelFailureRepliesInferWithoutFallback();
    void unavailableModelFallsBack();
    void slowRequestDoesNotHoldUpOthers();
};

void IntelligenceTest::fallbackSummary_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString five =
        QStringList{sentence(1), sentence(2), sentence(3), sentence(4), sentence(5)}.join(
            QStringLiteral(". ")) +
        u'.';
    QTest::newRow("five long sentences give four bullets without periods")
        << five
        << QStringList{bullet + sentence(1), bullet + sentence(2), bullet + sentence(3),
                       bullet + sentence(4)}
               .join(u'\n');

    QString shortOnes;
    for (int i = 0; i < 40; ++i)
        shortOnes += QStringLiteral("Short line %1. ").arg(i);
    QTest::newRow("only short sentences give the first 280 characters")
        << shortOnes << shortOnes.left(280);
    QTest::newRow("short greeting comes back whole")
        << QStringLiteral("Hello team.") << QStringLiteral("Hello team.");
    QTest::newRow("empty text") << QString() << QString();

    const QString forty(40, u'a');
    const QString fortyOne(41, u'b');
    QTest::newRow("a piece must be longer than 40 characters")
        << forty + u'.' + fortyOne + u'.' << bullet + fortyOne;

    QTest::newRow("every separator, carriage returns and surrounding space")
        << QStringLiteral("  %1!%2?\r%3\r\n\t%4  ")
               .arg(sentence(1), sentence(2), sentence(3), sentence(4))
        << QStringList{bullet + sentence(1), bullet + sentence(2), bullet + sentence(3),
                       bullet + sentence(4)}
               .join(u'\n');

    QTest::newRow("the excerpt keeps the text as received")
        << QStringLiteral("One.\r\nTwo!\rThree?") << QStringLiteral("One.\r\nTwo!\rThree?");

    // 40 emoji are 80 UTF-16 units but only 40 characters: too short for a bullet.
    const QString thumbs = QStringLiteral("\U0001F44D");
    QTest::newRow("lengths count characters, not code units")
        << thumbs.repeated(40) + u'.' << thumbs.repeated(40) + u'.';
    QTest::newRow("the excerpt never splits a character")
        << QString(thumbs + u'.').repeated(150) << QString(thumbs + u'.').repeated(140);
}

void IntelligenceTest::fallbackSummary() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(tarvo::host::fallbackSummary(text), expected);
}

void IntelligenceTest::capabilitiesWithoutModel() {
    ChannelBus bus;
    OnDeviceIntelligenceChannel channel(bus.hostEnd());
    const MethodReply reply = call(bus, QStringLiteral("capabilities"));
    QVERIFY(reply.isSuccess());
    const Value expected = Value::Map{
        {QStringLiteral("foundationModels"), false},
        {QStringLiteral("neuralEngine"), true},
        {QStringLiteral("naturalLanguage"), true},
        {QStringLiteral("reason"), QStringLiteral("natural_language")},
        {QStringLiteral("onDevice"), true},
    };
    QCOMPARE(reply.value, expected);
}

void IntelligenceTest::summarizeAndRewriteUseFallbackWithoutModel() {
    ChannelBus bus;
    OnDeviceIntelligenceChannel channel(bus.hostEnd());
    const QString greeting = QStringLiteral("Hi team.");
    QCOMPARE(
        textReply(bus, QStringLiteral("summarize"), Value::Map{{QStringLiteral("text"), greeting}}),
        greeting);

    const QString thread = QStringList{sentence(1), sentence(2)}.join(QStringLiteral(". "));
    const QString bullets = bullet + sentence(1) + u'\n' + bullet + sentence(2);
    QCOMPARE(
        textReply(bus, QStringLiteral("summarize"), Value::Map{{QStringLiteral("text"), thread}}),
        bullets);
    // Without a model a rewrite answers the fallback summary too.
    QCOMPARE(textReply(bus, QStringLiteral("rewrite"),
                       Value::Map{{QStringLiteral("text"), thread},
                                  {QStringLiteral("tone"), QStringLiteral("friendly")}}),
             bullets);
    QCOMPARE(
        textReply(bus, QStringLiteral("rewrite"), Value::Map{{QStringLiteral("text"), QString()}}),
        QString());
}

void IntelligenceTest::inputIsCutBeforeGeneration_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("limit");
    QTest::newRow("summarize") << QStringLiteral("summarize") << 12000;
    QTest::newRow("rewrite") << QStringLiteral("rewrite") << 4000;
}

void IntelligenceTest::inputIsCutBeforeGeneration() {
    QFETCH(QString, method);
    QFETCH(int, limit);
    // The first piece fills the limit exactly; the sentence after it must not be seen.
    const QString first = QString(limit - 1, u'x') + u'.';
    const QString later = QStringLiteral(" This sentence lies beyond the cut and must not show.");

    ChannelBus bus;
    OnDeviceIntelligenceChannel fallback(bus.hostEnd());
    QCOMPARE(textReply(bus, method, Value::Map{{QStringLiteral("text"), QString(first + later)}}),
             bullet + QString(limit - 1, u'x'));

    ChannelBus modelBus;
    auto model = std::make_shared<ScriptedModel>();
    OnDeviceIntelligenceChannel withModel(modelBus.hostEnd(), model);
    QCOMPARE(
        textReply(modelBus, method, Value::Map{{QStringLiteral("text"), QString(first + later)}}),
        QStringLiteral("model answer"));
    QCOMPARE(model->prompts().size(), 1);
    QVERIFY(model->prompts().first().endsWith(QStringLiteral("\n\n---\n") + first +
                                              QStringLiteral("\n---")));
}

void IntelligenceTest::badArguments_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<Value>("args");
    for (const char* method : {"summarize", "rewrite", "classify"}) {
        const QByteArray m(method);
        QTest::newRow(QByteArray(m + " without arguments").constData())
            << QString::fromLatin1(m) << Value();
        QTest::newRow(QByteArray(m + " with a list").constData())
            << QString::fromLatin1(m) << Value(Value::List{"text"});
        QTest::newRow(QByteArray(m + " without text").constData())
            << QString::fromLatin1(m)
            << Value(Value::Map{{QStringLiteral("tone"), QStringLiteral("clear")}});
        QTest::newRow(QByteArray(m + " with a number as text").constData())
            << QString::fromLatin1(m) << Value(Value::Map{{QStringLiteral("text"), 42}});
        QTest::newRow(QByteArray(m + " with null text").constData())
            << QString::fromLatin1(m) << Value(Value::Map{{QStringLiteral("text"), nullptr}});
    }
}

void IntelligenceTest::badArguments() {
    QFETCH(QString, method);
    QFETCH(Value, args);
    ChannelBus bus;
    auto model = std::make_shared<ScriptedModel>();
    OnDeviceIntelligenceChannel channel(bus.hostEnd(), model);
    const MethodReply reply = call(bus, method, args);
    QVERIFY(reply.isError());
    QCOMPARE(reply.errorCode, QStringLiteral("bad_args"));
    QCOMPARE(reply.errorMessage, QStringLiteral("text required"));
    QVERIFY(reply.errorDetails.isNull());
    QVERIFY(model->prompts().isEmpty());
}

void IntelligenceTest::unknownMethodIsNotImplemented() {
    ChannelBus bus;
    OnDeviceIntelligenceChannel channel(bus.hostEnd());
    QVERIFY(call(bus, QStringLiteral("translate"),
                 Value::Map{{QStringLiteral("text"), QStringLiteral("Hallo")}})
                .isNotImplemented());
}

void IntelligenceTest::classifyLanguages_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("language");
    QTest::newRow("English")
        << QStringLiteral("The release is ready, and the team will review the notes tomorrow "
                          "morning before we ship it to everyone.")
        << QStringLiteral("en");
    QTest::newRow("German") << QStringLiteral("Die Veröffentlichung ist fertig, und das Team "
                                              "prüft morgen früh die Notizen, bevor wir sie "
                                              "an alle verschicken.")
                            << QStringLiteral("de");
    QTest::newRow("French") << QStringLiteral("La version est prête et l'équipe relira les notes "
                                              "demain matin avant de l'envoyer à tout le monde.")
                            << QStringLiteral("fr");
    QTest::newRow("Japanese") << QStringLiteral("リリースの準備ができました。明日の朝、チームが"
                                                "メモを確認してから全員に送ります。")
                              << QStringLiteral("ja");
    QTest::newRow("Hebrew under its current tag")
        << QStringLiteral("שלום לכולם, זהו משפט בדיקה קצר בעברית על הערות השחרור של הצוות.")
        << QStringLiteral("he");
    QTest::newRow("noise") << QStringLiteral("asdf qwer zxcv 1234 !!! ###")
                           << QStringLiteral("und");
    QTest::newRow("too short") << QStringLiteral("hi") << QStringLiteral("und");
    QTest::newRow("numbers only") << QStringLiteral("12345 67890") << QStringLiteral("und");
    QTest::newRow("empty") << QString() << QStringLiteral("und");
}

void IntelligenceTest::classifyLanguages() {
    QFETCH(QString, text);
    QFETCH(QString, language);
    ChannelBus bus;
    OnDeviceIntelligenceChannel channel(bus.hostEnd());
    const MethodReply reply =
        call(bus, QStringLiteral("classify"), Value::Map{{QStringLiteral("text"), text}});
    QVERIFY(reply.isSuccess());
    QCOMPARE(reply.value[QStringLiteral("language")].toString(), language);
    QCOMPARE(reply.value[QStringLiteral("sentiment")].toString(), QStringLiteral("0"));
    QCOMPARE(reply.value[QStringLiteral("chars")], Value(qint64(text.size())));
    QCOMPARE(reply.value[QStringLiteral("range")].toString(),
             QStringLiteral("0..<%1").arg(text.size()));
}

void IntelligenceTest::classifyCountsUserPerceivedCharacters() {
    ChannelBus bus;
    OnDeviceIntelligenceChannel channel(bus.hostEnd());
    // A letter with a combining accent, a thumbs-up with a skin tone, and CR LF: three characters.
    const QString text = QStringLiteral("e\u0301\U0001F44D\U0001F3FD\r\n");
    const MethodReply reply =
        call(bus, QStringLiteral("classify"), Value::Map{{QStringLiteral("text"), text}});
    QVERIFY(reply.isSuccess());
    QCOMPARE(reply.value[QStringLiteral("chars")], Value(qint64(3)));
    QCOMPARE(reply.value[QStringLiteral("range")].toString(), QStringLiteral("0..<3"));
}

void IntelligenceTest::modelPromptsAndTrimmedAnswers() {
    ChannelBus bus;
    auto model = std::make_shared<ScriptedModel>();
    OnDeviceIntelligenceChannel channel(bus.hostEnd(), model);

    QCOMPARE(call(bus, QStringLiteral("capabilities")).value[QStringLiteral("reason")],
             Value("foundation_models"));
    QCOMPARE(textReply(bus, QStringLiteral("summarize"),
                       Value::Map{{QStringLiteral("text"), QStringLiteral("Thread")}}),
             QStringLiteral("model answer"));
    QVERIFY(model->ranOffUiThread());
    QCOMPARE(textReply(bus, QStringLiteral("rewrite"),
                       Value::Map{{QStringLiteral("text"), QStringLiteral("Draft")}}),
             QStringLiteral("model answer"));
    QCOMPARE(textReply(bus, QStringLiteral("rewrite"),
                       Value::Map{{QStringLiteral("text"), QStringLiteral("Draft")},
                                  {QStringLiteral("tone"), QStringLiteral("warm and brief")}}),
             QStringLiteral("model answer"));
    // A tone that is not a text falls back to the default.
    QCOMPARE(textReply(bus, QStringLiteral("rewrite"),
                       Value::Map{{QStringLiteral("text"), QStringLiteral("Draft")},
                                  {QStringLiteral("tone"), 7}}),
             QStringLiteral("model answer"));

    const QString rewriteTail =
        QStringLiteral(", concise, and ready to post in a team channel. Return only the rewritten "
                       "message.\n\n---\nDraft\n---");
    QCOMPARE(
        model->prompts(),
        (QStringList{QStringLiteral("Summarize this workspace thread for a busy operator. Four "
                                    "tight bullets. No preamble.\n\n---\nThread\n---"),
                     QStringLiteral("Rewrite this message so it is clear") + rewriteTail,
                     QStringLiteral("Rewrite this message so it is warm and brief") + rewriteTail,
                     QStringLiteral("Rewrite this message so it is clear") + rewriteTail}));
}

void IntelligenceTest::modelFailureRepliesInferWithoutFallback() {
    ChannelBus bus;
    auto model = std::make_shared<ScriptedModel>();
    model->answer = GenerationResult::failure(QStringLiteral("The model context was exceeded."));
    OnDeviceIntelligenceChannel channel(bus.hostEnd(), model);
    for (const QString& method : {QStringLiteral("summarize"), QStringLiteral("rewrite")}) {
        const MethodReply reply =
            call(bus, method, Value::Map{{QStringLiteral("text"), QStringLiteral("Hello team.")}});
        QVERIFY(reply.isError());
        QCOMPARE(reply.errorCode, QStringLiteral("infer"));
        QCOMPARE(reply.errorMessage, QStringLiteral("The model context was exceeded."));
        QVERIFY(reply.errorDetails.isNull());
    }
}

void IntelligenceTest::unavailableModelFallsBack() {
    ChannelBus bus;
    auto model = std::make_shared<ScriptedModel>();
    model->available = false;
    OnDeviceIntelligenceChannel channel(bus.hostEnd(), model);
    const MethodReply caps = call(bus, QStringLiteral("capabilities"));
    QCOMPARE(caps.value[QStringLiteral("foundationModels")], Value(false));
    QCOMPARE(caps.value[QStringLiteral("reason")], Value("foundation_unavailable"));
    QCOMPARE(textReply(bus, QStringLiteral("summarize"),
                       Value::Map{{QStringLiteral("text"), QStringLiteral("Hello team.")}}),
             QStringLiteral("Hello team."));
    QVERIFY(model->prompts().isEmpty());
}

void IntelligenceTest::slowRequestDoesNotHoldUpOthers() {
    ChannelBus bus;
    auto model = std::make_shared<ScriptedModel>();
    model->holdPrompt = QStringLiteral("slow thread");
    OnDeviceIntelligenceChannel channel(bus.hostEnd(), model);

    MethodChannel app(bus.appEnd(), tarvo::channels::onDeviceIntelligence);
    int slowReplies = 0;
    app.invokeMethod(QStringLiteral("summarize"),
                     Value::Map{{QStringLiteral("text"), QStringLiteral("slow thread")}},
                     [&slowReplies](const MethodReply& r) { slowReplies += r.isSuccess(); });
    QTRY_COMPARE(model->prompts().size(), 1);

    // The UI thread keeps answering while the first summary is still being generated.
    QCOMPARE(call(bus, QStringLiteral("classify"),
                  Value::Map{{QStringLiteral("text"), QStringLiteral("")}})
                 .isSuccess(),
             true);
    QCOMPARE(textReply(bus, QStringLiteral("summarize"),
                       Value::Map{{QStringLiteral("text"), QStringLiteral("fast thread")}}),
             QStringLiteral("model answer"));
    QCOMPARE(slowReplies, 0);

    model->release.release();
    QTRY_COMPARE(slowReplies, 1);
    QVERIFY(tarvo::test::flushPostedEvents()); // a second reply would be queued behind the first
    QCOMPARE(slowReplies, 1);
}

QTEST_GUILESS_MAIN(IntelligenceTest)
#include "test_intelligence.moc"
