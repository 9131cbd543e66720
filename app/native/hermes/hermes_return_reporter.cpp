/*
 * Completes with false at once, whatever the three strings hold.
 */
#include "hermes_return_reporter.h"

namespace tarvo {

QCoro::Task<bool> HermesReturnReporter::postChannelNote(QString, QString, QString) {
    co_return false;
}

} // namespace tarvo
