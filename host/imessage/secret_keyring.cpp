#include "secret_keyring.h"

#include "base/later_deleter.h"

#include <chrono>
#include <memory>
#include <qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace tarvo::host {

namespace {

const QString serviceName = QStringLiteral("tarvo");

using JobPtr = std::unique_ptr<QKeychain::Job, LaterDeleter>;

// Starts a keychain job and waits for its end or the time limit: the finished job, or null when
// it did not finish in time. The job is kept until the wait is over (the wake-up is a queued
// call on the job, which its deletion would drop); a job left behind deletes itself when it
// finally finishes.
QCoro::Task<JobPtr> runJob(QKeychain::Job* job, std::chrono::milliseconds limit) {
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    // Listening before the start: a job may finish inside start().
    auto finished = qCoro(job, &QKeychain::Job::finished, limit);
    job->start();
    const std::optional<QKeychain::Job*> done = co_await std::move(finished);
    if (!done) {
        job->setAutoDelete(true);
        co_return JobPtr();
    }
    co_return JobPtr(job);
}

} // namespace

// Nothing of `this` is read after a wait: the keyring may be gone by then.
QCoro::Task<SecretKeyring::ReadResult> SystemKeyring::read(QString item) {
    auto* job = new QKeychain::ReadPasswordJob(serviceName);
    job->setKey(item);
    const JobPtr done = co_await runJob(job, std::chrono::milliseconds(timeoutMs_));
    if (!done)
        co_return ReadResult{Status::Unreachable, {}};
    if (done->error() == QKeychain::NoError)
        co_return ReadResult{Status::Found,
                             static_cast<QKeychain::ReadPasswordJob*>(done.get())->textData()};
    if (done->error() == QKeychain::EntryNotFound)
        co_return ReadResult{Status::Missing, {}};
    co_return ReadResult{Status::Unreachable, {}};
}

QCoro::Task<bool> SystemKeyring::write(QString item, QString value) {
    auto* job = new QKeychain::WritePasswordJob(serviceName);
    job->setKey(item);
    job->setTextData(value);
    const JobPtr done = co_await runJob(job, std::chrono::milliseconds(timeoutMs_));
    co_return done && done->error() == QKeychain::NoError;
}

} // namespace tarvo::host
