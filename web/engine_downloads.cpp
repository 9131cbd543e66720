#include "web/engine_downloads.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace tarvo {

namespace {

const char* const kListName = "tarvo.downloads";

} // namespace

EngineDownloads* EngineDownloads::of(QWebEngineProfile* profile) {
    if (auto* existing = profile->findChild<EngineDownloads*>(QLatin1String(kListName),
                                                              Qt::FindDirectChildrenOnly))
        return existing;
    return new EngineDownloads(profile);
}

EngineDownloads::EngineDownloads(QWebEngineProfile* profile)
    : DownloadList(profile) {
    setObjectName(QLatin1String(kListName));
    connect(profile, &QWebEngineProfile::downloadRequested, this, &EngineDownloads::take);
}

void EngineDownloads::take(QWebEngineDownloadRequest* request) {
    // The engine may hand the same download over again (its retry after a broken start): it
    // stays one entry under the name it already has.
    for (auto& tracked : requests_) {
        if (tracked.engineId != request->id())
            continue;
        if (const Entry* e = entry(tracked.id); e && e->state == State::inProgress) {
            tracked.request = request;
            follow(tracked.id, request, QFileInfo(e->path).absolutePath(), e->fileName);
            return;
        }
    }
    const QString dir = directory();
    Entry& e = add(request->url(), dir, request->suggestedFileName(), request->totalBytes());
    const int id = e.id;
    const QString fileName = e.fileName;
    if (!QDir().mkpath(dir)) {
        e.state = State::failed;
        e.error = QStringLiteral("Could not create the download folder ") + dir;
        request->cancel();
        Q_EMIT started(id);
        return;
    }
    requests_.append({id, request->id(), request});
    Q_EMIT started(id);
    follow(id, request, dir, fileName);
}

void EngineDownloads::follow(int id, QWebEngineDownloadRequest* request, const QString& dir,
                             const QString& fileName) {
    request->setDownloadDirectory(dir);
    request->setDownloadFileName(fileName);
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this,
            [this, id, request] { update(id, request); });
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this,
            [this, id, request] { update(id, request); });
    connect(request, &QWebEngineDownloadRequest::stateChanged, this,
            [this, id, request] { update(id, request); });
    request->accept();
    update(id, request);
}

void EngineDownloads::update(int id, QWebEngineDownloadRequest* request) {
    Entry* e = find(id);
    if (!e)
        return;
    e->received = request->receivedBytes();
    e->total = request->totalBytes();
    switch (request->state()) {
    case QWebEngineDownloadRequest::DownloadRequested:
    case QWebEngineDownloadRequest::DownloadInProgress:
        e->state = State::inProgress;
        break;
    case QWebEngineDownloadRequest::DownloadCompleted:
        e->state = State::done;
        break;
    case QWebEngineDownloadRequest::DownloadCancelled:
        e->state = State::cancelled;
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted: {
        e->state = State::failed;
        const QString reason = request->interruptReasonString();
        e->error = reason.isEmpty() ? QStringLiteral("The download was interrupted.") : reason;
        break;
    }
    }
    Q_EMIT changed(id);
}

void EngineDownloads::cancel(int id) {
    for (const Tracked& tracked : std::as_const(requests_)) {
        if (tracked.id == id && tracked.request) {
            tracked.request->cancel();
            return;
        }
    }
}

void EngineDownloads::clearFinished() {
    DownloadList::clearFinished();
    requests_.removeIf([this](const Tracked& tracked) { return !entry(tracked.id); });
}

} // namespace tarvo
