#pragma once

#include "engine/value.h"

#include <QString>

namespace tarvo::host {

// The classification map: "language", "sentiment" (always "0": no sentiment scorer on this
// desktop), "chars" and "range".
engine::Value::Map classifyText(const QString& text);

} // namespace tarvo::host
