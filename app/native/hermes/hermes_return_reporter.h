#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace tarvo {

// Where a Hermes return would be noted in its channel. Nothing is posted yet.
class HermesReturnReporter {
public:
    HermesReturnReporter() = delete;

    // Completes with false: the note was not posted.
    static QCoro::Task<bool> postChannelNote(QString channel, QString status, QString summary);
};

} // namespace tarvo
