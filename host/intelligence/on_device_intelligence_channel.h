#pragma once

#include "engine/method_channel.h"
#include "language_model.h"

#include <memory>

namespace tarvo::host {

// The host's text services on the method channel "tarvo/on_device_intelligence": capabilities,
// summarize, rewrite and classify. Summaries and rewrites run on the thread pool; every reply
// reaches the app on its UI thread through the engine.
class OnDeviceIntelligenceChannel {
public:
    // Without a model, summaries and rewrites use the fallback summary.
    explicit OnDeviceIntelligenceChannel(engine::BinaryMessenger* messenger,
                                         std::shared_ptr<LanguageModel> model = {});
    OnDeviceIntelligenceChannel(const OnDeviceIntelligenceChannel&) = delete;
    OnDeviceIntelligenceChannel& operator=(const OnDeviceIntelligenceChannel&) = delete;

    engine::Value::Map capabilities() const;

private:
    void handle(const engine::MethodCall& call, const engine::MethodResult& result);
    void runInBackground(const QString& instruction, const QString& text, qsizetype maxCharacters,
                         const engine::MethodResult& result);

    std::shared_ptr<LanguageModel> model_;
    engine::MethodChannel channel_;
};

} // namespace tarvo::host
