#pragma once

#include <QObject>
#include <QUrl>

#include <optional>

namespace tarvo::platform {

// Links the system hands the program: the one that launched it and every later one (tarvo:// and
// web links). The host feeds it; App listens.
class LinkListener : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<QUrl> initialLink() const { return initialLink_; }
    void setInitialLink(const QUrl& url) { initialLink_ = url; }

    // Host side: a link arrived while running.
    void deliver(const QUrl& url) { Q_EMIT linkReceived(url); }

Q_SIGNALS:
    void linkReceived(const QUrl& url);

private:
    std::optional<QUrl> initialLink_;
};

} // namespace tarvo::platform
