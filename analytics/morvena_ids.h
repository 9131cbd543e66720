#pragma once

#include <QDateTime>
#include <QString>

class QRandomGenerator;

namespace tarvo {

// prefix + "_" + milliseconds since the epoch + "_" + ten characters of [0-9a-z], each drawn
// uniformly by `random` (the system's cryptographically secure generator by default).
QString mintMorvenaId(const QString& prefix, const QDateTime& now,
                      QRandomGenerator* random = nullptr);

} // namespace tarvo
