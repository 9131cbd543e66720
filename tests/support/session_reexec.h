#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace tarvo::test {

// Runs this test program again inside a session bus of its own (dbus-run-session, with
// `busArguments` before its "--") on a virtual X display of `screen` ("1280x800x24"). Returns only
// when the exec failed, with the exit code to use.
inline int runAgainInSession(const QString& session, const QString& xvfb,
                             const QList<QByteArray>& busArguments, const QByteArray& screen,
                             int argc, char** argv) {
    QList<QByteArray> words{session.toLocal8Bit()};
    words << busArguments;
    words << "--" << xvfb.toLocal8Bit() << "-a"
          << "-s"
          << "-screen 0 " + screen + " -nolisten tcp";
    for (int i = 0; i < argc; ++i)
        words << QByteArray(argv[i]);
    std::vector<char*> args;
    for (QByteArray& word : words)
        args.push_back(word.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    std::perror("exec dbus-run-session");
    return 1;
}

} // namespace tarvo::test
