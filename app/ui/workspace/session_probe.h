#pragma once

#include <QString>
#include <optional>

namespace tarvo::shell {

struct SessionProbeOutcome {
    bool healthy = false;
    QString email; // empty when not healthy
};

// Fetches the page's own "/api/auth/session" and answers its JSON text when it has a user, else
// "null". Its value is a Promise.
const QString& sessionProbeScript();
// Reads the probe's answer (already unwrapped): healthy only for an object whose "user" is an
// object with a non-empty text "email".
SessionProbeOutcome parseSessionProbe(const QString& answer);

} // namespace tarvo::shell
