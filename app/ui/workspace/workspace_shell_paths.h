#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace tarvo::shell {

// The workspace path to open: trimmed; empty gives "/~general"; a single leading "/" is kept;
// anything else gets one "/" in front ("inbox" → "/inbox", "//x" → "///x").
QString callbackPath(const QString& initialPath);
// "https://" + the trimmed host, or none without one.
std::optional<QString> workspaceOrigin(const std::optional<QString>& workspaceHost);
// Where the shell starts: the hand-off redeem page when a code is given, else the path on the
// workspace origin (the default one without a host).
QUrl startUri(const QString& initialPath, const std::optional<QString>& handoffCode,
              const std::optional<QString>& workspaceHost);
// What a finished page reports as the last workspace path: path ("/" when empty) plus "?query";
// none for the hand-off redeem page.
std::optional<QString> reportedPath(const QUrl& url);
bool isHandoffPath(const QString& path);
// The tenant hint for the native sign-in from the workspace host.
QString tenantHint(const QString& host);
// The page's own title; none when it has none (the engine then reports the address instead).
std::optional<QString> pageTitle(const QString& engineTitle, const std::optional<QUrl>& url);

} // namespace tarvo::shell
