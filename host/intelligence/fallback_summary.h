#pragma once

#include <QString>

namespace tarvo::host {

// The summary made without a language model: up to four sentences of more than 40 characters as
// bullets, else the first 280 characters of the text unchanged.
QString fallbackSummary(const QString& text);

} // namespace tarvo::host
