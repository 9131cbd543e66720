/*
 * Builds a share request and passes it to the platform's sheet, or answers "unavailable" when
 * there is none.
 */
#include "sharing_service.h"

#include <QCoreApplication>

namespace tarvo {

namespace {

platform::ShareResult noSheet() {
    return {QStringLiteral("unavailable"),
            QCoreApplication::translate("tarvo::SharingService", "no share sheet")};
}

} // namespace

platform::ShareRequest SharingService::request(const QString& text, const QString& subject,
                                               const std::optional<QUrl>& uri,
                                               const std::optional<QRect>& origin) {
    platform::ShareRequest request;
    request.subject = subject;
    // An empty link counts as no link, so the text is sent in its place.
    if (uri && !uri->isEmpty())
        request.uri = *uri;
    else
        request.text = text;
    if (origin)
        request.origin = *origin;
    return request;
}

QCoro::Task<platform::ShareResult>
SharingService::shareWorkspace(const QString& text, const QString& subject,
                               const std::optional<QUrl>& uri,
                               const std::optional<QRect>& origin) const {
    if (!sheet_) {
        // This method is not a coroutine itself, so a small one wraps the fixed answer in a Task.
        // The lambda captures nothing and may be gone before the task is awaited.
        return []() -> QCoro::Task<platform::ShareResult> { co_return noSheet(); }();
    }
    return sheet_->share(request(text, subject, uri, origin), window_);
}

} // namespace tarvo
