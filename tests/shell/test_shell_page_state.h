#pragma once

#include <QObject>

namespace tarvo {

// The shell page's load and stand-in state, driven by sequences of page events.
class ShellPageStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void transitions_data();
    void transitions();
    void failedPageAndReadyMark();
};

} // namespace tarvo
