#pragma once

#include <QTest>
#include <QtGlobal>

// A test that cannot run here says why and is skipped; in CI (CI=true), where everything the
// tests need is installed, the same reason fails it, so a skip never passes for a pass there.
#define TARVO_SKIP(reason)                                                                         \
    do {                                                                                           \
        if (qgetenv("CI") == "true")                                                               \
            QFAIL(reason);                                                                         \
        QSKIP(reason);                                                                             \
    } while (false)
