/*
 * Answers the app's calls for capabilities, classification, summaries and rewrites. The method
 * name is checked first, then the text argument. Capabilities and classification are answered
 * within the call itself, while summaries and rewrites differ only in instruction and input limit
 * and share one path through the global thread pool. The model pointer may be null, and it is
 * shared with each running task.
 */
#include "on_device_intelligence_channel.h"

#include "base/channel_names.h"
#include "prompts.h"
#include "text_characters.h"
#include "text_classification.h"
#include "text_generation.h"

#include <QThreadPool>
#include <optional>

namespace tarvo::host {

namespace {

// Longer input is cut, not refused: of 15000 characters to summarize, the last 3000 are dropped.
constexpr qsizetype summaryInputLimit = 12000;
constexpr qsizetype rewriteInputLimit = 4000;

const QString badArgs = QStringLiteral("bad_args");
const QString textRequired = QStringLiteral("text required");

// "text" must be a text; anything else (including a call without a map) is refused.
std::optional<QString> requiredText(const engine::Value& arguments) {
    const engine::Value text = arguments[QStringLiteral("text")];
    // Only the type is checked, so an empty text passes.
    if (!text.isString())
        return std::nullopt;
    return text.toString();
}

} // namespace

OnDeviceIntelligenceChannel::OnDeviceIntelligenceChannel(engine::BinaryMessenger* messenger,
                                                         std::shared_ptr<LanguageModel> model)
    : model_(std::move(model))
    , channel_(messenger, channels::onDeviceIntelligence) {
    // The handler holds a bare `this`, so it must not run once this object is gone.
    channel_.setMethodCallHandler([this](const engine::MethodCall& call,
                                         engine::MethodResult result) { handle(call, result); });
}

engine::Value::Map OnDeviceIntelligenceChannel::capabilities() const {
    const bool available = model_ && model_->isAvailable();
    QString reason = QStringLiteral("natural_language");
    // The reason has three outcomes: no model keeps "natural_language", while a model that is
    // present reports whether it can be used right now.
    if (model_)
        reason = available ? QStringLiteral("foundation_models")
                           : QStringLiteral("foundation_unavailable");
    return {
        {QStringLiteral("foundationModels"), available},
        {QStringLiteral("neuralEngine"), true},
        {QStringLiteral("naturalLanguage"), true},
        {QStringLiteral("reason"), reason},
        {QStringLiteral("onDevice"), true},
    };
}

void OnDeviceIntelligenceChannel::handle(const engine::MethodCall& call,
                                         const engine::MethodResult& result) {
    const QString& method = call.method;
    if (method == QLatin1String("capabilities")) {
        result.success(capabilities());
        return;
    }
    // Tested before the arguments, so an unknown method without a text is reported as not
    // implemented and not as bad arguments.
    if (method != QLatin1String("summarize") && method != QLatin1String("rewrite") &&
        method != QLatin1String("classify")) {
        result.notImplemented();
        return;
    }

    const std::optional<QString> text = requiredText(call.arguments);
    if (!text) {
        result.error(badArgs, textRequired);
        return;
    }
    if (method == QLatin1String("classify")) {
        result.success(classifyText(*text));
    } else if (method == QLatin1String("summarize")) {
        runInBackground(summaryInstruction(), *text, summaryInputLimit, result);
    } else {
        // A missing tone, or one that is not a text, becomes "clear"; any text, even an empty one,
        // is passed on as given.
        const engine::Value tone = call.arguments[QStringLiteral("tone")];
        const QString instruction =
            rewriteInstruction(tone.isString() ? tone.toString() : QStringLiteral("clear"));
        runInBackground(instruction, *text, rewriteInputLimit, result);
    }
}

void OnDeviceIntelligenceChannel::runInBackground(const QString& instruction, const QString& text,
                                                  qsizetype maxCharacters,
                                                  const engine::MethodResult& result) {
    // The task owns what it uses, so it may outlive the channel; the result is thread-safe and the
    // engine hands the reply to the app on its UI thread.
    QThreadPool::globalInstance()->start(
        [model = model_, instruction, text, maxCharacters, result] {
            // The cut applies to the user's text alone, so the instruction reaches the generation
            // step whole. Without a model, that step receives a null pointer.
            const GenerationResult answer =
                generate(model.get(), instruction, leftCharacters(text, maxCharacters));
            if (answer.ok)
                result.success(answer.text);
            else
                result.error(QStringLiteral("infer"), answer.error);
        });
}

} // namespace tarvo::host
