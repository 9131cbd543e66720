#pragma once

#include <QObject>

namespace tarvo {

// For a std::unique_ptr that owns a QObject: deleted later, not at once, because the owner may
// go while a queued call on the object (a coroutine's wake-up, a reply's signal) is still running.
struct LaterDeleter {
    void operator()(QObject* object) const { object->deleteLater(); }
};

} // namespace tarvo
