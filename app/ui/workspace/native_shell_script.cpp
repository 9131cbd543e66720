/*
 * Builds the JavaScript that the native shell runs inside a web page. One script marks the root
 * element with attributes and classes and adds a style element whose rules depend on those
 * attributes, so the styles have no effect until the marks are set. The other reads the page's
 * text. The style lines are joined, quoted as a JavaScript literal and set into the first script,
 * which is built once and then reused.
 */
#include "native_shell_script.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace tarvo::shell {

const QStringList& nativeShellStyleLines() {
    // The entries are pieces of rules, not whole rules: a selector that ends in a comma goes on in
    // the next entry, so the order matters and a line cannot be moved or dropped alone.
    static const QStringList lines = {
        QStringLiteral("html[data-tarvo-native=\"1\"] .landing-shell > .page-shell-container { "
                       "display: none !important; }"),
        QStringLiteral("html[data-tarvo-native=\"1\"],"),
        QStringLiteral("html[data-tarvo-native=\"1\"] body,"),
        QStringLiteral("html[data-tarvo-native=\"1\"] .landing-shell,"),
        QStringLiteral("html[data-tarvo-native=\"1\"] .tarvo-workspace-root {"),
        QStringLiteral("  height: 100% !important; max-height: 100% !important;"),
        QStringLiteral("  min-height: 0 !important; overscroll-behavior: none;"),
        QStringLiteral("}"),
        QStringLiteral("html[data-tarvo-native=\"1\"] .fleet-chat {"),
        QStringLiteral("  touch-action: manipulation;"),
        QStringLiteral("}"),
        QStringLiteral("html[data-tarvo-desktop=\"1\"] .tarvo-rail-header {"),
        QStringLiteral("  padding-top: 2.35rem;"),
        QStringLiteral("}"),
        QStringLiteral("html[data-tarvo-desktop=\"1\"] .tarvo-rail-close-btn,"),
        QStringLiteral("html[data-tarvo-desktop=\"1\"] .fleet-chat-channels-btn {"),
        QStringLiteral("  display: none !important;"),
        QStringLiteral("}"),
    };
    return lines;
}

namespace {

// A JavaScript string literal of `text` (JSON strings are valid JavaScript).
QString jsString(const QString& text) {
    // A JSON document holds an array or an object at its top level, so the text is wrapped in a
    // list of one and the brackets are cut off again. Quotes, backslashes and line breaks come out
    // escaped, so a"b becomes "a\"b" with its outer quotes.
    const QByteArray json =
        QJsonDocument::fromVariant(QVariantList{text}).toJson(QJsonDocument::Compact);
    // "[...]" around the one element.
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QString buildScript() {
    // The line breaks added here turn into \n escapes in the literal, so the whole style sheet
    // sits on one line of the script.
    const QString css = jsString(nativeShellStyleLines().join(u'\n'));
    QStringList s;
    // Each run sets or removes the desktop and tablet marks afresh from the user agent, while the
    // style element is added only if its id is not in the document yet. It goes under the root
    // element when there is no head. The try block turns an exception into the returned text, so
    // the caller gets a string either way.
    s << QStringLiteral("(function () {") << QStringLiteral("  try {")
      << QStringLiteral("    var root = document.documentElement;")
      << QStringLiteral("    root.setAttribute('data-tarvo-native', '1');")
      << QStringLiteral("    root.setAttribute('data-tarvo-gestures', 'playful');")
      << QStringLiteral("    root.classList.add('tarvo-native-shell');")
      << QStringLiteral("    var ua = (navigator && navigator.userAgent) || '';")
      << QStringLiteral("    var desktop = /Macintosh|Windows NT|X11/.test(ua);")
      << QStringLiteral("    var tablet = /iPad/.test(ua);") << QStringLiteral("    if (desktop) {")
      << QStringLiteral("      root.setAttribute('data-tarvo-desktop', '1');")
      << QStringLiteral("      root.classList.add('tarvo-native-desktop');")
      << QStringLiteral("    } else {")
      << QStringLiteral("      root.removeAttribute('data-tarvo-desktop');")
      << QStringLiteral("      root.classList.remove('tarvo-native-desktop');")
      << QStringLiteral("    }")
      << QStringLiteral("    if (tablet) root.setAttribute('data-tarvo-tablet', '1');")
      << QStringLiteral("    else root.removeAttribute('data-tarvo-tablet');")
      << QStringLiteral("    if (!document.getElementById('tarvo-native-style')) {")
      << QStringLiteral("      var style = document.createElement('style');")
      << QStringLiteral("      style.id = 'tarvo-native-style';")
      << QStringLiteral("      style.textContent = ") + css + u';'
      << QStringLiteral("      (document.head || root).appendChild(style);")
      << QStringLiteral("    }") << QStringLiteral("    return desktop ? 'ok-desktop' : 'ok';")
      << QStringLiteral("  } catch (e) {") << QStringLiteral("    return String(e);")
      << QStringLiteral("  }") << QStringLiteral("})();");
    return s.join(u'\n');
}

} // namespace

const QString& nativeShellScript() {
    // Built on the first call; the reference stays good for later callers.
    static const QString script = buildScript();
    return script;
}

QString pageTextScript(int maxChars) {
    // With maxChars 12000 the last statement reads text.substring(0, 12000). A shorter text comes
    // back whole, and the limit counts UTF-16 units, as QString does.
    return QStringLiteral("(function () {\n"
                          "  var body = document.body;\n"
                          "  if (!body) return '';\n"
                          "  var text = body.innerText || '';\n"
                          "  return text.substring(0, %1);\n"
                          "})();")
        .arg(maxChars);
}

} // namespace tarvo::shell
