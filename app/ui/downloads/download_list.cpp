#include "ui/downloads/download_list.h"

#include "ui/downloads/download_names.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace tarvo {

namespace {

const char* const kListName = "tarvo.downloads";

} // namespace

DownloadList* DownloadList::of(QWebEngineProfile* profile) {
    if (auto* existing =
            profile->findChild<DownloadList*>(QLatin1String(kListName), Qt::FindDirectChildrenOnly))
        return existing;
    return new DownloadList(profile);
}

DownloadList::DownloadList(QWebEngineProfile* profile)
    : QObject(profile) {
    setObjectName(QLatin1String(kListName));
    connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadList::take);
}

QString DownloadList::directory() const {
    if (!directory_.isEmpty())
        return directory_;
    const QString xdg = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return xdg.isEmpty() ? QDir::home().filePath(QStringLiteral("Downloads")) : xdg;
}

const DownloadList::Entry* DownloadList::entry(int id) const {
    for (const Entry& e : entries_) {
        if (e.id == id)
            return &e;
    }
    return nullptr;
}

DownloadList::Entry* DownloadList::find(int id) {
    return const_cast<Entry*>(std::as_const(*this).entry(id));
}

int DownloadList::activeCount() const {
    return int(std::count_if(entries_.cbegin(), entries_.cend(),
                             [](const Entry& e) { return e.state == State::inProgress; }));
}

void DownloadList::take(QWebEngineDownloadRequest* request) {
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
    Entry e;
    e.id = nextId_++;
    e.url = request->url();
    e.total = request->totalBytes();
    const QString dir = directory();
    QSet<QString> taken;
    for (const Entry& other : std::as_const(entries_)) {
        if (other.state == State::inProgress)
            taken.insert(other.path);
    }
    e.fileName = downloads::uniqueFileName(
        dir, downloads::safeFileName(request->suggestedFileName()), taken);
    e.path = QDir(dir).filePath(e.fileName);

    if (!QDir().mkpath(dir)) {
        e.state = State::failed;
        e.error = QStringLiteral("Could not create the download folder ") + dir;
        request->cancel();
        entries_.append(e);
        Q_EMIT started(e.id);
        return;
    }
    entries_.append(e);
    requests_.append({e.id, request->id(), request});
    Q_EMIT started(e.id);
    follow(e.id, request, dir, e.fileName);
}

void DownloadList::follow(int id, QWebEngineDownloadRequest* request, const QString& dir,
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

void DownloadList::update(int id, QWebEngineDownloadRequest* request) {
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

void DownloadList::cancel(int id) {
    for (const Tracked& tracked : std::as_const(requests_)) {
        if (tracked.id == id && tracked.request) {
            tracked.request->cancel();
            return;
        }
    }
}

void DownloadList::clearFinished() {
    entries_.removeIf([](const Entry& e) { return e.state != State::inProgress; });
    requests_.removeIf([this](const Tracked& tracked) { return !entry(tracked.id); });
    Q_EMIT cleared();
}

} // namespace tarvo
