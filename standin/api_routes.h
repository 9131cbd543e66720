#pragma once

#include "http_exchange.h"
#include "standin_state.h"

#include <QJsonArray>
#include <optional>

namespace tarvo::standin {

// The test ID tokens the native sign-in accepts: this one for the demo user, and
// testIdTokenPrefix + e-mail for any known user.
inline constexpr char testIdToken[] = "standin-test-id-token";
inline constexpr char testIdTokenPrefix[] = "standin-test-id-token:";

// The tenants the catalogue is served; chosen to exercise each of its rules.
QJsonArray sampleTenants(const StandinHosts& hosts);

// The API origin. None when no API route has this path.
std::optional<HttpResponse> handleApiRoute(StandinState& state, const HttpRequest& request);

} // namespace tarvo::standin
