#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QWebEngineDownloadRequest;
class QWebEngineProfile;

namespace tarvo {

// The downloads of one browsing profile: each goes to the download folder under a name no other
// file there has, and its progress, end and failure are kept for the downloads panel.
class DownloadList : public QObject {
    Q_OBJECT
public:
    enum class State { inProgress, done, cancelled, failed };
    struct Entry {
        int id = 0;
        QString fileName;
        QString path;
        QUrl url;
        qint64 received = 0;
        qint64 total = -1; // -1: the site did not say
        State state = State::inProgress;
        QString error; // why it failed
    };

    // The list of `profile`, made on first call; it takes every download of the profile.
    static DownloadList* of(QWebEngineProfile* profile);

    // The XDG download folder unless set.
    QString directory() const;
    void setDirectory(const QString& dir) { directory_ = dir; }

    const QList<Entry>& entries() const { return entries_; }
    const Entry* entry(int id) const;
    int activeCount() const;

    void cancel(int id);
    // Drops finished, cancelled and failed entries (the files stay).
    void clearFinished();

Q_SIGNALS:
    void started(int id);
    void changed(int id);
    void cleared();

private:
    explicit DownloadList(QWebEngineProfile* profile);
    void take(QWebEngineDownloadRequest* request);
    void follow(int id, QWebEngineDownloadRequest* request, const QString& dir,
                const QString& fileName);
    void update(int id, QWebEngineDownloadRequest* request);
    Entry* find(int id);

    QString directory_;
    QList<Entry> entries_;
    struct Tracked {
        int id = 0;
        quint32 engineId = 0;
        QPointer<QWebEngineDownloadRequest> request;
    };
    QList<Tracked> requests_;
    int nextId_ = 1;
};

} // namespace tarvo
