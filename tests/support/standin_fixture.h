#pragma once

#include "support/skip_or_fail.h"
#include "support/standin_client.h"

#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <memory>

namespace tarvo::test {

// Runs tarvo-standin for a test. Inside the private network of TARVO_PRIVATE_NETWORK_TEST_MAIN
// it serves the real port 443, as the app expects; outside it, start() fails with
// skipReason() set, unless the test accepts any port (Options::anyPort).
class StandinFixture {
public:
    struct Options {
        quint16 port = 443;
        quint16 controlPort = 8444;
        // Outside a private network, pick free ports on the shared loopback instead of skipping.
        bool anyPort = false;
    };

    StandinFixture() = default;
    ~StandinFixture();
    StandinFixture(const StandinFixture&) = delete;
    StandinFixture& operator=(const StandinFixture&) = delete;

    // Starts the program and waits until it listens. False with error() or skipReason().
    bool start();
    bool start(const Options& options);
    void stop();
    bool isRunning() const;

    QString error() const { return error_; }
    QString skipReason() const { return skipReason_; }
    quint16 port() const { return port_; }
    quint16 controlPort() const { return controlPort_; }
    QUrl controlUrl(const QString& path = {}) const;
    QString caFile() const { return caFile_; }
    QList<QSslCertificate> caCertificates() const;
    // What the stand-in wrote on stderr so far (one line per request).
    QString log();

    // A fresh HTTPS client trusting this stand-in.
    std::unique_ptr<StandinClient> client() const;
    StandinReply control(const QByteArray& method, const QString& path,
                         const QJsonValue& body = QJsonValue::Undefined) const;
    // The origin of a stand-in host as a client sees it: "https://host" (+ ":port" off 443).
    QUrl url(const QString& host, const QString& pathAndQuery = QStringLiteral("/")) const;

    static QString executable();

private:
    std::unique_ptr<QProcess> process_;
    QString error_;
    QString skipReason_;
    quint16 port_ = 0;
    quint16 controlPort_ = 0;
    QString caFile_;
    QByteArray stderr_;
};

} // namespace tarvo::test

// Starts `fixture` inside a test function: skips with the reason when no private network
// could be made, fails with the stand-in's own error otherwise.
#define TARVO_START_STANDIN(fixture, ...)                                                          \
    do {                                                                                           \
        if (!(fixture).start(__VA_ARGS__)) {                                                       \
            if (!(fixture).skipReason().isEmpty())                                                 \
                TARVO_SKIP(qPrintable((fixture).skipReason()));                                    \
            QFAIL(qPrintable((fixture).error()));                                                  \
        }                                                                                          \
    } while (false)
