#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace tarvo::shell {

// What the shell hands to the sharing service.
struct ShareDetails {
    QString text;
    QString subject;
    std::optional<QUrl> uri;
};

// The menu's share: the current page (or the default workspace page) with the last title.
ShareDetails conversationShare(const std::optional<QString>& pageTitle,
                               const std::optional<QUrl>& currentUri);
// A share message from the page: a JSON object with optional "url" (or "uri"), "title" and
// "text". None when it is not a JSON object; the caller then shares as the menu does.
std::optional<ShareDetails> pageShare(const QString& message,
                                      const std::optional<QString>& pageTitle,
                                      const std::optional<QUrl>& currentUri);

} // namespace tarvo::shell
