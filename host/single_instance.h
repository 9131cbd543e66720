#pragma once

#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QUrl>

namespace tarvo::host {

// One TARVO per user. The first process listens on a private local socket; a later `tarvo URL`
// hands its links to it, waits for the acknowledgement and exits.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // $XDG_RUNTIME_DIR/tarvo-<uid> (a directory only this user can enter), else "tarvo-<uid>" in
    // the temporary directory.
    static QString defaultServerName();
    // A hand-over larger than this is refused by the running instance.
    static constexpr qsizetype maxMessageBytes = 64 * 1024;

    explicit SingleInstance(QString serverName = defaultServerName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    QString serverName() const { return serverName_; }

    // Start listening. A socket file left by a crashed run is removed first; a live one is not.
    // False when another process listens already or the socket could not be made.
    bool listen();
    bool isListening() const { return server_.isListening(); }
    QString errorString() const { return error_; }

    // Hands `links` to the process listening on `serverName`. True once it acknowledged; false
    // when nothing listens there or it did not answer within `timeoutMs`.
    static bool sendToRunning(const QString& serverName, const QList<QUrl>& links,
                              int timeoutMs = 5000);

    // The message that carries `links`, and its reading; links that are not absolute URLs are
    // dropped. Exposed for tests.
    static QByteArray encode(const QList<QUrl>& links);
    static QList<QUrl> decode(const QByteArray& message);
    // Whether a process listens on this instance's socket now.
    bool isAlive() const;

Q_SIGNALS:
    // Another `tarvo` was started, with these links (possibly none).
    void activated(const QList<QUrl>& links);

private:
    void accept();

    QString serverName_;
    QLocalServer server_;
    QString error_;
};

} // namespace tarvo::host
