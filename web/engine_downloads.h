#pragma once

#include "ui/downloads/download_list.h"

#include <QHash>
#include <QPointer>

class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineProfile;

namespace tarvo {

// The download list of a web engine profile: it takes every download the profile starts.
class EngineDownloads : public DownloadList {
    Q_OBJECT
public:
    // The list of `profile`, made on first call.
    static EngineDownloads* of(QWebEngineProfile* profile);

    void cancel(int id) override;
    void retry(int id) override;
    void clearFinished() override;

private:
    explicit EngineDownloads(QWebEngineProfile* profile);
    void take(QWebEngineDownloadRequest* request);
    // Takes the download a retry asked for into its entry; false when it is no retry.
    bool takeRetry(QWebEngineDownloadRequest* request);
    void follow(int id, QWebEngineDownloadRequest* request, const QString& dir,
                const QString& fileName);
    void update(int id, QWebEngineDownloadRequest* request);
    // The retry of `id` brought no download.
    void failRetry(int id, const QString& error);
    void endFetch(int id);

    struct Tracked {
        int id = 0;
        quint32 engineId = 0;
        QPointer<QWebEngineDownloadRequest> request;
    };
    QList<Tracked> requests_;
    // Entries waiting for the download their retry asked for, by address.
    QList<QPair<int, QUrl>> retries_;
    QWebEngineProfile* profile_;
    // The pages fetching retries, by entry, until their download is over.
    QHash<int, QPointer<QWebEnginePage>> fetches_;
};

} // namespace tarvo
