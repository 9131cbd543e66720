#pragma once

#include "native/hermes/hermes_handoff.h"

#include <QString>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

struct HermesBridgeStatus {
    bool localServerOnline = false;
    QString summary;
};

struct HermesLaunchResult {
    bool launched = false;
    QString message;
    std::optional<HermesHandoffV1> handoff;
};

// Discovery and launch of the Hermes agent. This build only reports it as not found.
class HermesBridge {
public:
    virtual ~HermesBridge() = default;
    virtual QCoro::Task<HermesBridgeStatus> probe() {
        co_return HermesBridgeStatus{false, QStringLiteral("Hermes not found on this machine")};
    }
    virtual QCoro::Task<HermesLaunchResult> openWithHandoff(HermesHandoffV1 handoff) {
        co_return HermesLaunchResult{false, QStringLiteral("Hermes is not installed"), handoff};
    }
    virtual void dispose() {}
};

} // namespace tarvo
