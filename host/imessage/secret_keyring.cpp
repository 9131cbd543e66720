#include "secret_keyring.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace tarvo::host {

namespace {

const QString serviceName = QStringLiteral("tarvo");

// Runs a keychain job to its end or to the time limit. A job left behind deletes itself when it
// finally finishes.
bool runJob(QKeychain::Job* job, int timeoutMs) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished;
}

} // namespace

SecretKeyring::ReadResult SystemKeyring::read(const QString& item) {
    auto* job = new QKeychain::ReadPasswordJob(serviceName);
    job->setKey(item);
    QString value;
    QKeychain::Error error = QKeychain::OtherError;
    QObject::connect(job, &QKeychain::Job::finished, job, [&value, &error](QKeychain::Job* done) {
        error = done->error();
        value = static_cast<QKeychain::ReadPasswordJob*>(done)->textData();
    });
    if (!runJob(job, timeoutMs_)) {
        QObject::disconnect(job, nullptr, nullptr, nullptr);
        return {Status::Unreachable, {}};
    }
    if (error == QKeychain::NoError)
        return {Status::Found, value};
    if (error == QKeychain::EntryNotFound)
        return {Status::Missing, {}};
    return {Status::Unreachable, {}};
}

bool SystemKeyring::write(const QString& item, const QString& value) {
    auto* job = new QKeychain::WritePasswordJob(serviceName);
    job->setKey(item);
    job->setTextData(value);
    QKeychain::Error error = QKeychain::OtherError;
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [&error](QKeychain::Job* done) { error = done->error(); });
    if (!runJob(job, timeoutMs_)) {
        QObject::disconnect(job, nullptr, nullptr, nullptr);
        return false;
    }
    return error == QKeychain::NoError;
}

} // namespace tarvo::host
