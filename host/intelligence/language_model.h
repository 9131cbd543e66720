#pragma once

#include <QString>
#include <utility>

namespace tarvo::host {

// What a model or the generation step answered: the text, or the failure's description.
struct GenerationResult {
    bool ok = true;
    QString text;
    QString error;

    static GenerationResult success(QString text) { return {true, std::move(text), {}}; }
    static GenerationResult failure(QString error) { return {false, {}, std::move(error)}; }
};

// An on-device language model. This desktop ships none; the channel takes one so that a local
// model can be plugged in. Both calls may come from worker threads at once.
class LanguageModel {
public:
    virtual ~LanguageModel() = default;
    virtual bool isAvailable() const = 0;
    // Answers one prompt with no earlier context, under default generation options.
    virtual GenerationResult respond(const QString& prompt) = 0;
};

} // namespace tarvo::host
