/*
 * Runs the codec and channel tests under one application object and returns their summed failures.
 */
#include <QCoreApplication>
#include <QTest>

int runCodecTests(int argc, char** argv);
int runChannelTests(int argc, char** argv);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int failures = 0;
    failures += runCodecTests(argc, argv);
    failures += runChannelTests(argc, argv);
    return failures;
}
