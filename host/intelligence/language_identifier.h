#pragma once

#include <QString>

namespace tarvo::host {

// The dominant language of a text as a BCP-47 style tag ("en", "de", "zh-Hant"), or "und" when
// the identifier is not confident or the text has no language (noise, numbers, too short).
// Thread-safe.
QString identifyLanguage(const QString& text);

} // namespace tarvo::host
