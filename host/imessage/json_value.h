#pragma once

#include "engine/value.h"

#include <QJsonValue>

namespace tarvo::host {

// Channel values and JSON values carry the same shapes; integers stay integers where JSON can.
QJsonValue toJson(const engine::Value& value);
engine::Value fromJson(const QJsonValue& value);

} // namespace tarvo::host
