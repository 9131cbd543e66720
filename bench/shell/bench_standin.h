#pragma once

// What both shell benchmarks do before they measure: a private network for the stand-in, the web
// engine set up as the program sets it up, and the stand-in started in developer mode.

#include "config/tarvo_config.h"
#include "support/standin_fixture.h"
#include "support/standin_namespace.h"

#include <QCoreApplication>
#include <cstdio>

namespace tarvo::bench {

// Before the application object: enters the private network and prepares the web engine.
// False when there is no private network.
inline bool prepareBench() {
    const bool isolated = test::enterPrivateNetwork();
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return isolated;
}

// After the application object: developer mode and the stand-in, or the reason on stderr.
inline bool startStandin(bool isolated, test::StandinFixture& standin) {
    if (!isolated) {
        std::fprintf(stderr, "no private network: %s\n", qPrintable(test::privateNetworkError()));
        return false;
    }
    TarvoConfig::setLaunchDeveloperMode(true);
    if (!standin.start()) {
        std::fprintf(stderr, "tarvo-standin: %s\n", qPrintable(standin.error()));
        return false;
    }
    return true;
}

} // namespace tarvo::bench
