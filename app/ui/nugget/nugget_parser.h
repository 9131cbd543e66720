#pragma once

#include "ui/nugget/tarvo_nugget.h"

#include <optional>

class QJsonObject;

namespace tarvo {

// The page's nugget message: an optional "tarvo-nugget:v1" prefix, then a JSON object. Anything
// malformed gives no nugget.
std::optional<TarvoNugget> parseNuggetMessage(const QString& message);
std::optional<TarvoNugget> parseNugget(const QJsonObject& object);

} // namespace tarvo
