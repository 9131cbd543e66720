#pragma once

#include "platform/launcher/url_launcher.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace tarvo::test {

// A launcher that opens nothing and keeps what it was asked to open: links and files.
class RecordingLauncher : public platform::UrlLauncher {
public:
    QList<QUrl> launched;
    bool launch(const QUrl& url) override {
        launched << url;
        return true;
    }
    QStringList openedFiles;
    bool openFile(const QString& path) override {
        openedFiles << path;
        return true;
    }
};

} // namespace tarvo::test
