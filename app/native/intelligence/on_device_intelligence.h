#pragma once

#include <QString>
#include <qcorotask.h>

namespace tarvo::engine {
class BinaryMessenger;
}

namespace tarvo {

// What a summary call came back with: the summary, or the failure's text.
struct SummaryOutcome {
    QString summary;
    QString error; // empty when the call succeeded

    bool ok() const { return error.isEmpty(); }
};

// The app side of the host's on-device intelligence channel. Stateless: every call is
// independent.
class OnDeviceIntelligence {
public:
    OnDeviceIntelligence() = delete;

    // Blank text answers empty at once without asking the host. Host errors and a missing
    // handler come back as failures, never as an empty summary.
    static QCoro::Task<SummaryOutcome> summarize(engine::BinaryMessenger* messenger, QString text);
};

} // namespace tarvo
