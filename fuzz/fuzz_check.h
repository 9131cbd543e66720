#pragma once

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace tarvo::fuzz {

// A property every input must keep; a broken one is a finding, so the fuzzer stops on it.
inline void check(bool holds, const char* property) {
    if (holds)
        return;
    std::fprintf(stderr, "fuzz: property broken: %s\n", property);
    std::abort();
}

// Warnings about bad input are the expected answer here; printing them would only slow the run.
inline void silenceQtMessages() {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

} // namespace tarvo::fuzz
