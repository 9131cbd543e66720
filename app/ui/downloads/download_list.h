#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

namespace tarvo {

// The downloads of one browsing profile: each goes to the download folder under a name no other
// file there has, and its progress, end and failure are kept for the downloads panel. The web
// engine's side feeds it; the panel reads it without knowing the engine.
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

    // The XDG download folder unless set.
    QString directory() const;
    void setDirectory(const QString& dir) { directory_ = dir; }

    const QList<Entry>& entries() const { return entries_; }
    const Entry* entry(int id) const;
    int activeCount() const;

    virtual void cancel(int id) = 0;
    // Drops finished, cancelled and failed entries (the files stay).
    virtual void clearFinished();

Q_SIGNALS:
    void started(int id);
    void changed(int id);
    void cleared();

protected:
    using QObject::QObject;

    // A new entry for a download from `url` the site calls `suggestedName`, saved in `dir` under
    // a safe name no file there has and no running download holds. The caller emits started().
    Entry& add(const QUrl& url, const QString& dir, const QString& suggestedName, qint64 total);
    Entry* find(int id);

private:
    QString directory_;
    QList<Entry> entries_;
    int nextId_ = 1;
};

} // namespace tarvo
