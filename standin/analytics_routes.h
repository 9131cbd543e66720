#pragma once

#include "http_exchange.h"
#include "standin_state.h"

#include <optional>

namespace tarvo::standin {

// The analytics origin: event batches and the extension runtime.
std::optional<HttpResponse> handleAnalyticsRoute(StandinState& state, const HttpRequest& request);

} // namespace tarvo::standin
