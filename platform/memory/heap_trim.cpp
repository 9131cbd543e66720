#include "platform/memory/heap_trim.h"

#include <QFile>
#include <malloc.h>
#include <unistd.h>

namespace tarvo::platform {

HeapTrim::HeapTrim(QObject* parent, int quietMs)
    : QObject(parent) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(quietMs);
    quiet_.setTimerType(Qt::CoarseTimer);
    connect(&quiet_, &QTimer::timeout, this, [this] { trimNow(); });
}

void HeapTrim::requestSoon() {
    quiet_.start();
}

qint64 HeapTrim::trimNow() {
    quiet_.stop();
    const qint64 before = residentBytes();
    // Every arena, free pages in the middle of the heap included, not only its top.
    malloc_trim(0);
    ++trims_;
    return qMax<qint64>(0, before - residentBytes());
}

qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // size resident shared ...: in pages.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

} // namespace tarvo::platform
