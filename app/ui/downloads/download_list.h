#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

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
    static QString defaultDirectory();
    void setDirectory(const QString& dir) { directory_ = dir; }

    const QList<Entry>& entries() const { return entries_; }
    const Entry* entry(int id) const;
    int activeCount() const;

    // Where a download goes, asked before it starts: given the path it would have, the path to
    // save to, or none to not download it.
    using PlaceChooser = std::function<std::optional<QString>(const QString& proposedPath)>;
    // None: every download goes to directory() under a name of its own.
    void setPlaceChooser(PlaceChooser chooser) { placeChooser_ = std::move(chooser); }

    virtual void cancel(int id) = 0;
    // Starts a failed download again from its address, into the same file.
    virtual void retry(int id) = 0;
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
    // The same at a path the user chose.
    Entry& addAt(const QUrl& url, const QString& path, qint64 total);
    // Where add() would save a download the site calls `suggestedName`.
    QString proposedPath(const QString& dir, const QString& suggestedName) const;
    const PlaceChooser& placeChooser() const { return placeChooser_; }
    Entry* find(int id);

private:
    QString directory_;
    PlaceChooser placeChooser_;
    QList<Entry> entries_;
    int nextId_ = 1;
};

} // namespace tarvo
