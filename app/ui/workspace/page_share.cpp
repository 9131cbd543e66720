/*
 * Gathers the text, subject and link of a share, either from the current page alone or from a JSON
 * message that the page sent. Each part missing from the message falls back by itself, so a
 * message with only a title is still a full share.
 */
#include "page_share.h"

#include "base/json_member.h"
#include "config/tarvo_config.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvo::shell {

namespace {

// A function and not a constant, so the text is translated at each call and not before the
// translators are installed.
QString kDefaultText() {
    return QCoreApplication::translate("tarvo::PageShare", "Open this conversation in TARVO");
}
const QString kDefaultTitle = QStringLiteral("TARVO");

// A member as text: strings as they are, numbers and booleans in their text form; absent,
// null and structured values give none.
std::optional<QString> memberText(const QJsonObject& object, const QString& key) {
    return jsonText(object.value(key), JsonText::numbers | JsonText::booleans);
}

QUrl fallbackLink(const std::optional<QUrl>& currentUri) {
    return currentUri ? *currentUri : TarvoConfig::workspaceUri();
}

} // namespace

ShareDetails conversationShare(const std::optional<QString>& pageTitle,
                               const std::optional<QUrl>& currentUri) {
    return {kDefaultText(), pageTitle.value_or(kDefaultTitle), fallbackLink(currentUri)};
}

std::optional<ShareDetails> pageShare(const QString& message,
                                      const std::optional<QString>& pageTitle,
                                      const std::optional<QUrl>& currentUri) {
    const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    auto link = memberText(object, QStringLiteral("url"));
    // "uri" is read only when "url" is absent, null or a structured value.
    if (!link)
        link = memberText(object, QStringLiteral("uri"));
    const QString linkText = link.value_or(QString()).trimmed();

    ShareDetails details;
    // The message's title comes first, then the page's title, then the fixed default.
    details.subject =
        memberText(object, QStringLiteral("title")).value_or(pageTitle.value_or(kDefaultTitle));
    details.text = memberText(object, QStringLiteral("text")).value_or(kDefaultText());
    if (linkText.isEmpty()) {
        details.uri = fallbackLink(currentUri);
    } else {
        // A link that was given but does not parse leaves uri empty; the current page is not
        // shared in its place.
        const QUrl parsed(linkText, QUrl::StrictMode);
        if (parsed.isValid())
            details.uri = parsed;
    }
    return details;
}

} // namespace tarvo::shell
