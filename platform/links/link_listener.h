#pragma once

#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QUrl>
#include <optional>
#include <utility>

namespace tarvo::platform {

// Links the system hands the program: the one that launched it and every later one (tarvo:// and
// web links). The host feeds it; App listens.
class LinkListener : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<QUrl> initialLink() const { return initialLink_; }
    void setInitialLink(const QUrl& url) { initialLink_ = url; }

    // Host side: a link arrived while running. Until App listens, links wait here in order, so
    // one handed over during start-up is not lost.
    void deliver(const QUrl& url) {
        if (isSignalConnected(QMetaMethod::fromSignal(&LinkListener::linkReceived)))
            Q_EMIT linkReceived(url);
        else
            pending_.append(url);
    }
    // App side, right after connecting: the links that arrived before anyone listened.
    QList<QUrl> takePending() { return std::exchange(pending_, {}); }

Q_SIGNALS:
    void linkReceived(const QUrl& url);

private:
    std::optional<QUrl> initialLink_;
    QList<QUrl> pending_;
};

} // namespace tarvo::platform
