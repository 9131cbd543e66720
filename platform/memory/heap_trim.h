#pragma once

#include <QObject>
#include <QTimer>

namespace tarvo::platform {

// Gives the allocator's free pages back to the system once a burst of work is over. After a web
// page has loaded, or a screen was taken down, the process heap holds many megabytes freed in
// its middle, which the allocator keeps unless asked; asking costs a few milliseconds, so it
// waits for a quiet spell and one request stands for all that come within it.
class HeapTrim : public QObject {
    Q_OBJECT
public:
    static constexpr int kQuietMs = 5000;

    explicit HeapTrim(QObject* parent = nullptr, int quietMs = kQuietMs);

    // Trims once no further request came for the quiet spell.
    void requestSoon();
    // Trims now; what the system got back, in bytes of resident memory (0 when none).
    qint64 trimNow();
    int trims() const { return trims_; }

private:
    QTimer quiet_;
    int trims_ = 0;
};

// This process's resident memory, in bytes (0 when it cannot be read).
qint64 residentBytes();

} // namespace tarvo::platform
