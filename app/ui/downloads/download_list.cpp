/*
 * Keeps the entries and picks their file paths, while cancel() and retry() are left to subclasses.
 * add() goes through proposedPath() to addAt(), which gives out the id; emitting started() is up
 * to the caller. Entries are handed out as pointers and references into entries_, so use them
 * before the list is next changed.
 */
#include "ui/downloads/download_list.h"

#include "ui/downloads/download_names.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace tarvo {

QString DownloadList::directory() const {
    return directory_.isEmpty() ? defaultDirectory() : directory_;
}

QString DownloadList::defaultDirectory() {
    const QString xdg = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return xdg.isEmpty() ? QDir::home().filePath(tr("Downloads")) : xdg;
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

QString DownloadList::proposedPath(const QString& dir, const QString& suggestedName) const {
    QSet<QString> taken;
    for (const Entry& other : entries_) {
        // A running download may have no file on disk yet, so its path is reserved here: while
        // report.pdf is loading, a second one becomes report (1).pdf.
        if (other.state == State::inProgress)
            taken.insert(other.path);
    }
    return QDir(dir).filePath(
        downloads::uniqueFileName(dir, downloads::safeFileName(suggestedName), taken));
}

DownloadList::Entry& DownloadList::add(const QUrl& url, const QString& dir,
                                       const QString& suggestedName, qint64 total) {
    return addAt(url, proposedPath(dir, suggestedName), total);
}

DownloadList::Entry& DownloadList::addAt(const QUrl& url, const QString& path, qint64 total) {
    Entry e;
    // Ids count up and are not reused after clearFinished(), so an old id finds nothing rather
    // than another download.
    e.id = nextId_++;
    e.url = url;
    e.total = total;
    e.path = path;
    e.fileName = QFileInfo(path).fileName();
    entries_.append(e);
    return entries_.last();
}

void DownloadList::clearFinished() {
    entries_.removeIf([](const Entry& e) { return e.state != State::inProgress; });
    Q_EMIT cleared();
}

} // namespace tarvo
