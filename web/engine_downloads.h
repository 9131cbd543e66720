#pragma once

#include "ui/downloads/download_list.h"

#include <QPointer>

class QWebEngineDownloadRequest;
class QWebEngineProfile;

namespace tarvo {

// The download list of a web engine profile: it takes every download the profile starts.
class EngineDownloads : public DownloadList {
    Q_OBJECT
public:
    // The list of `profile`, made on first call.
    static EngineDownloads* of(QWebEngineProfile* profile);

    void cancel(int id) override;
    void clearFinished() override;

private:
    explicit EngineDownloads(QWebEngineProfile* profile);
    void take(QWebEngineDownloadRequest* request);
    void follow(int id, QWebEngineDownloadRequest* request, const QString& dir,
                const QString& fileName);
    void update(int id, QWebEngineDownloadRequest* request);

    struct Tracked {
        int id = 0;
        quint32 engineId = 0;
        QPointer<QWebEngineDownloadRequest> request;
    };
    QList<Tracked> requests_;
};

} // namespace tarvo
