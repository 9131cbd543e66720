#pragma once

#include "http_exchange.h"
#include "standin_state.h"

namespace tarvo::standin {

// The plain-HTTP control API for tests and the demo. Always answers (404 for unknown paths).
HttpResponse handleControlRoute(StandinState& state, const HttpRequest& request,
                                const QString& caFile);

} // namespace tarvo::standin
