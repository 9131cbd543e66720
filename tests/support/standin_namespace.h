#pragma once

#include <QString>

namespace tarvo::test {

// Moves the calling process into a network namespace of its own (as root: a new network
// namespace; otherwise: a new user namespace mapping the caller to root, plus the network
// namespace) and brings its loopback interface up. Programs the test starts afterwards
// (tarvo-standin, the app, QtWebEngine) share that namespace, so port 443 is free and
// parallel test programs never collide. Must run while the process has a single thread:
// use TARVO_PRIVATE_NETWORK_TEST_MAIN, or call it first thing in main(). Idempotent.
bool enterPrivateNetwork();

// The same, in a mount namespace of its own too, where a test may mount small file systems.
bool enterPrivateNetworkAndMounts();

// Mounts an empty tmpfs of `bytes` over `folder`, in the private mount namespace only: false
// outside it. It can be made read-only and writable again, and unmounted.
bool mountScratchFileSystem(const QString& folder, qint64 bytes);
bool remountScratchFileSystem(const QString& folder, bool readOnly);
bool unmountScratchFileSystem(const QString& folder);

// Whether enterPrivateNetwork() succeeded, and why not when it did not.
bool inPrivateNetwork();
QString privateNetworkError();

} // namespace tarvo::test

// Enters the private network during static initialisation (before any thread exists),
// then runs the test object like QTEST_MAIN.
#define TARVO_PRIVATE_NETWORK_TEST_MAIN(TestObject)                                                \
    [[maybe_unused]] static const bool tarvoPrivateNetworkEntered =                                \
        tarvo::test::enterPrivateNetwork();                                                        \
    QTEST_MAIN(TestObject)

#define TARVO_PRIVATE_MOUNTS_TEST_MAIN(TestObject)                                                 \
    [[maybe_unused]] static const bool tarvoPrivateMountsEntered =                                 \
        tarvo::test::enterPrivateNetworkAndMounts();                                               \
    QTEST_MAIN(TestObject)

#define TARVO_PRIVATE_NETWORK_TEST_GUILESS_MAIN(TestObject)                                        \
    [[maybe_unused]] static const bool tarvoPrivateNetworkEntered =                                \
        tarvo::test::enterPrivateNetwork();                                                        \
    QTEST_GUILESS_MAIN(TestObject)
