#pragma once

#include <QString>

namespace tarvo::shell {

// What a failed load means, in words, and the engine's own code for the small print.
struct LoadErrorText {
    QString sentence; // "TARVO could not reach tarvo.halvern.io"
    QString code;     // "net::ERR_CONNECTION_REFUSED"; empty when the engine gave none
};

LoadErrorText describeLoadError(const QString& host, const QString& engineError);

} // namespace tarvo::shell
