#include "morvena_ids.h"

#include <QRandomGenerator>

namespace tarvo {

QString mintMorvenaId(const QString& prefix, const QDateTime& now, QRandomGenerator* random) {
    static constexpr char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    static constexpr int size = 36;
    // The largest multiple of 36 a byte holds; bytes above it are drawn again, so that every
    // character is equally likely.
    static constexpr int limit = 256 / size * size;
    QRandomGenerator* source = random ? random : QRandomGenerator::system();
    QString tail;
    tail.reserve(10);
    while (tail.size() < 10) {
        const quint32 word = source->generate();
        for (int shift = 0; shift < 32 && tail.size() < 10; shift += 8) {
            const int byte = int((word >> shift) & 0xff);
            if (byte < limit)
                tail += QLatin1Char(alphabet[byte % size]);
        }
    }
    return prefix + u'_' + QString::number(now.toMSecsSinceEpoch()) + u'_' + tail;
}

} // namespace tarvo
