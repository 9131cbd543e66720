/*
 * Builds the JavaScript that ties a page to the application, and turns the page's calls back into
 * Qt signals. The bootstrap defines `window.__tarvoBridge`, which the wrapper from `asyncScript`
 * looks up, so a document must have run the bootstrap first. Calls arrive at the two invokable
 * methods and are passed on unchanged: who sent them is not checked here.
 */
#include "web/page_bridge.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace tarvo {

namespace {

// JSON escapes quotes, backslashes and line breaks, so the text cannot end the literal early: a"b
// becomes ["a\"b"] and, without the brackets, "a\"b".
QString jsString(const QString& text) {
    // A JSON array of one string is a valid JS literal; strip the brackets.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QString webChannelClient() {
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly)) {
        // Without the client `QWebChannel` stays undefined: the bootstrap gives up after 200 tries
        // 10 ms apart, and queued calls stay unsent.
        qWarning("Web channel client missing: page channels are unavailable");
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString PageBridge::objectName() {
    return QStringLiteral("tarvoPageBridge");
}

QString PageBridge::bootstrapScript(const QStringList& channels) {
    QStringList names;
    for (const QString& name : channels)
        names << jsString(name);
    // Defined once per document; the page may call the channels before the channel connects,
    // so everything is queued until then and sent in order.
    const QString bootstrap = QStringLiteral(R"JS(
(function () {
  if (window.__tarvoBridge) return;
  var queue = [];
  var remote = null;
  function deliver(call) {
    if (call[0] === 'post') remote.post(call[1], call[2]);
    else remote.resolve(call[1], call[2], call[3]);
  }
  function send(call) {
    if (remote) deliver(call); else queue.push(call);
  }
  Object.defineProperty(window, '__tarvoBridge', { value: Object.freeze({
    resolve: function (id, ok, value) { send(['resolve', String(id), !!ok, String(value)]); }
  }) });
  [%1].forEach(function (name) {
    window[name] = { postMessage: function (text) { send(['post', name, String(text)]); } };
  });
  function connect(attempt) {
    if (typeof qt === 'undefined' || !qt.webChannelTransport || typeof QWebChannel !== 'function') {
      if (attempt < 200) setTimeout(function () { connect(attempt + 1); }, 10);
      return;
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
      remote = channel.objects.%2;
      var pending = queue;
      queue = [];
      pending.forEach(deliver);
    });
  }
  connect(0);
})();
)JS");
    // The client is joined on after `arg`, so a percent sign in it is never taken for a
    // placeholder.
    return webChannelClient() + bootstrap.arg(names.join(u','), objectName());
}

QString PageBridge::asyncScript(const QString& expression, const QString& requestId) {
    QString body = expression.trimmed();
    // A semicolon inside the parentheses of the wrapper would be a syntax error: "f(); ;" is cut
    // down to "f()".
    while (body.endsWith(u';'))
        body = body.chopped(1).trimmed();
    // The line break after the expression keeps a trailing // comment in it from swallowing the
    // closing parentheses.
    return QStringLiteral(R"JS(
(function () {
  var bridge = window.__tarvoBridge;
  if (!bridge) return false;
  var id = %1;
  var settle = function (ok, value) {
    var text = typeof value === 'string' ? value : JSON.stringify(value);
    bridge.resolve(id, ok, text === undefined ? 'null' : text);
  };
  try {
    Promise.resolve((%2
    )).then(function (v) { settle(true, v); }, function (e) { settle(false, String(e)); });
  } catch (e) {
    settle(false, String(e));
  }
  return true;
})()
)JS")
        .arg(jsString(requestId), body);
}

void PageBridge::post(const QString& channel, const QString& text) {
    Q_EMIT messagePosted(channel, text);
}

void PageBridge::resolve(const QString& requestId, bool ok, const QString& value) {
    Q_EMIT scriptResolved(requestId, ok, value);
}

} // namespace tarvo
