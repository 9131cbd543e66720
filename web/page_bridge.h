#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace tarvo {

// The one object a page reaches through the web channel. The page's window.<Name> objects and
// the answers of asynchronous scripts both arrive here; the view decides what to do with them.
class PageBridge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The name the object has on the web channel.
    static QString objectName();
    // The script made at document creation: the web channel client, then window.<name> for
    // every channel in `channels`, queueing messages until the channel has connected.
    static QString bootstrapScript(const QStringList& channels);
    // Wraps `expression` (a value or a Promise) so that its settled value comes back through
    // resolve() under `requestId`. The wrapper's own value is false when the page has no bridge.
    static QString asyncScript(const QString& expression, const QString& requestId);

    Q_INVOKABLE void post(const QString& channel, const QString& text);
    Q_INVOKABLE void resolve(const QString& requestId, bool ok, const QString& value);

Q_SIGNALS:
    void messagePosted(const QString& channel, const QString& text);
    void scriptResolved(const QString& requestId, bool ok, const QString& value);
};

} // namespace tarvo
