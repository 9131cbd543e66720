#pragma once

#include "http_exchange.h"
#include "standin_state.h"

#include <optional>

namespace tarvo::standin {

inline constexpr char sessionCookieName[] = "tarvo_session";
inline constexpr char nativeCompletePath[] = "/api/auth/native-complete";

// The platform web (apex) and the workspace origins: sign-in, hand-off, session, pages, assets.
// None when no route of a web host has this path.
std::optional<HttpResponse> handleWebRoute(StandinState& state, const HttpRequest& request);

// The "tarvo://auth/complete" link for a fresh code of this user.
QString authCompleteLink(StandinState& state, const DemoUser& user, const QString& path,
                         const QString& workspaceHost);

} // namespace tarvo::standin
