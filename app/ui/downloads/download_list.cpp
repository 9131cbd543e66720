#include "ui/downloads/download_list.h"

#include "ui/downloads/download_names.h"

#include <QDir>
#include <QSet>
#include <QStandardPaths>

namespace tarvo {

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

DownloadList::Entry& DownloadList::add(const QUrl& url, const QString& dir,
                                       const QString& suggestedName, qint64 total) {
    Entry e;
    e.id = nextId_++;
    e.url = url;
    e.total = total;
    QSet<QString> taken;
    for (const Entry& other : std::as_const(entries_)) {
        if (other.state == State::inProgress)
            taken.insert(other.path);
    }
    e.fileName = downloads::uniqueFileName(dir, downloads::safeFileName(suggestedName), taken);
    e.path = QDir(dir).filePath(e.fileName);
    entries_.append(e);
    return entries_.last();
}

void DownloadList::clearFinished() {
    entries_.removeIf([](const Entry& e) { return e.state != State::inProgress; });
    Q_EMIT cleared();
}

} // namespace tarvo
