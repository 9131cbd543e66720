#include "text_generation.h"

#include "fallback_summary.h"
#include "prompts.h"

namespace tarvo::host {

GenerationResult generate(LanguageModel* model, const QString& instruction, const QString& text) {
    if (!model || !model->isAvailable())
        return GenerationResult::success(fallbackSummary(text));
    // A model failure is reported as is; falling back would hide it.
    GenerationResult result = model->respond(promptFrame(instruction, text));
    if (result.ok)
        result.text = result.text.trimmed();
    return result;
}

} // namespace tarvo::host
