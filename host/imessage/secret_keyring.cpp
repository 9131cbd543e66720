#include "secret_keyring.h"

#include <chrono>
#include <qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace tarvo::host {

namespace {

const QString serviceName = QStringLiteral("tarvo");

// Starts a keychain job and waits for its end or the time limit: the finished job, or null when
// it did not finish in time. A job left behind deletes itself when it finally finishes. The job
// is read after the wait: its deletion is queued behind the wake-up.
QCoro::Task<QKeychain::Job*> runJob(QKeychain::Job* job, std::chrono::milliseconds limit) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    // Listening before the start: a job may finish inside start().
    auto finished = qCoro(job, &QKeychain::Job::finished, limit);
    job->start();
    const std::optional<QKeychain::Job*> done = co_await std::move(finished);
    co_return done.value_or(nullptr);
}

} // namespace

// Nothing of `this` is read after a wait: the keyring may be gone by then.
QCoro::Task<SecretKeyring::ReadResult> SystemKeyring::read(QString item) {
    auto* job = new QKeychain::ReadPasswordJob(serviceName);
    job->setKey(item);
    QKeychain::Job* done = co_await runJob(job, std::chrono::milliseconds(timeoutMs_));
    if (!done)
        co_return ReadResult{Status::Unreachable, {}};
    if (done->error() == QKeychain::NoError)
        co_return ReadResult{Status::Found,
                             static_cast<QKeychain::ReadPasswordJob*>(done)->textData()};
    if (done->error() == QKeychain::EntryNotFound)
        co_return ReadResult{Status::Missing, {}};
    co_return ReadResult{Status::Unreachable, {}};
}

QCoro::Task<bool> SystemKeyring::write(QString item, QString value) {
    auto* job = new QKeychain::WritePasswordJob(serviceName);
    job->setKey(item);
    job->setTextData(value);
    QKeychain::Job* done = co_await runJob(job, std::chrono::milliseconds(timeoutMs_));
    co_return done && done->error() == QKeychain::NoError;
}

} // namespace tarvo::host
