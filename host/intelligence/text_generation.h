#pragma once

#include "language_model.h"

namespace tarvo::host {

// Asks `model` (when there is one and it is available) with the framed prompt and answers its
// trimmed response or its failure; otherwise answers the fallback summary of `text`. Blocking:
// run it off the UI thread.
GenerationResult generate(LanguageModel* model, const QString& instruction, const QString& text);

} // namespace tarvo::host
