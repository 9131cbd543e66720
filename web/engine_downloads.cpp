#include "web/engine_downloads.h"

#include "web/web_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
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
    : DownloadList(profile)
    , profile_(profile) {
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
    if (takeRetry(request))
        return;
    const QString dir = directory();
    QString path = proposedPath(dir, request->suggestedFileName());
    if (const PlaceChooser& choose = placeChooser()) {
        const std::optional<QString> chosen = choose(path);
        if (!chosen || chosen->isEmpty()) {
            request->cancel();
            return;
        }
        path = *chosen;
    }
    Entry& e = addAt(request->url(), path, request->totalBytes());
    const int id = e.id;
    const QString fileName = e.fileName;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        e.state = State::failed;
        e.error = tr("Could not create the download folder %1").arg(folder);
        request->cancel();
        Q_EMIT started(id);
        return;
    }
    requests_.append({id, request->id(), request});
    Q_EMIT started(id);
    follow(id, request, folder, fileName);
}

bool EngineDownloads::takeRetry(QWebEngineDownloadRequest* request) {
    for (qsizetype i = 0; i < retries_.size(); ++i) {
        if (retries_.at(i).second != request->url())
            continue;
        const int id = retries_.takeAt(i).first;
        const Entry* e = entry(id);
        if (!e)
            return false;
        const QString path = e->path;
        const QString fileName = e->fileName;
        bool known = false;
        for (Tracked& tracked : requests_) {
            if (tracked.id == id) {
                tracked = {id, request->id(), request};
                known = true;
            }
        }
        if (!known)
            requests_.append({id, request->id(), request});
        // The failed attempt may have left a part of the file; the new one starts it afresh.
        QFile::remove(path);
        follow(id, request, QFileInfo(path).absolutePath(), fileName);
        return true;
    }
    return false;
}

void EngineDownloads::retry(int id) {
    Entry* e = find(id);
    if (!e || e->state != State::failed || !e->url.isValid())
        return;
    e->state = State::inProgress;
    e->received = 0;
    e->error.clear();
    retries_.append({id, e->url});
    Q_EMIT changed(id);
    // Fetched as a page load in a page of its own, as the first attempt was: the engine asks
    // the page about a certificate only for page loads (a direct download of the developer
    // stand-in's files fails on its certificate), and a server that now answers with a page
    // leaves the user's page where it is.
    auto* fetch = new WebPage(profile_, this);
    fetches_.insert(id, fetch);
    connect(fetch, &QWebEnginePage::loadingChanged, this,
            [this, id](const QWebEngineLoadingInfo& info) {
                // Stopped is the load handed over as a download; it arrives in take().
                if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
                    failRetry(id, tr("The server sent a page instead of the file."));
                else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
                    failRetry(id, info.errorString());
            });
    fetch->load(e->url);
}

void EngineDownloads::failRetry(int id, const QString& error) {
    const qsizetype waiting =
        retries_.removeIf([id](const auto& retry) { return retry.first == id; });
    endFetch(id);
    Entry* e = find(id);
    if (!waiting || !e)
        return;
    e->state = State::failed;
    e->error = error.isEmpty() ? tr("The download was interrupted.") : error;
    Q_EMIT changed(id);
}

void EngineDownloads::endFetch(int id) {
    // Not before the download is over: the engine hands it over after the load stops, and
    // drops it when its page is gone.
    if (QPointer<QWebEnginePage> fetch = fetches_.take(id))
        fetch->deleteLater();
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
        e->error = reason.isEmpty() ? tr("The download was interrupted.") : reason;
        break;
    }
    }
    if (e->state != State::inProgress)
        endFetch(id);
    Q_EMIT changed(id);
}

void EngineDownloads::cancel(int id) {
    // A retry whose load has not become a download yet.
    if (retries_.removeIf([id](const auto& retry) { return retry.first == id; })) {
        endFetch(id);
        if (Entry* e = find(id)) {
            e->state = State::cancelled;
            Q_EMIT changed(id);
        }
        return;
    }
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
