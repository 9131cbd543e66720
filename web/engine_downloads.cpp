#include "web/engine_downloads.h"

#include "web/web_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineDownloadRequest>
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
    requests_.append({id, request->id(), request, request->page()});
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
                tracked = {id, request->id(), request, request->page()};
                known = true;
            }
        }
        if (!known)
            requests_.append({id, request->id(), request, request->page()});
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
    QWebEnginePage* page = nullptr;
    for (const Tracked& tracked : std::as_const(requests_)) {
        if (tracked.id == id)
            page = tracked.page;
    }
    if (!page) {
        // A page without a view downloads as well, with the profile's cookies and the app's
        // certificate rules.
        if (!retryPage_)
            retryPage_ = new WebPage(profile_, this);
        page = retryPage_;
    }
    e->state = State::inProgress;
    e->received = 0;
    e->error.clear();
    retries_.append({id, e->url});
    Q_EMIT changed(id);
    page->download(e->url, e->fileName);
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
