#pragma once

#include "platform/share/share_sheet.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <optional>

namespace tarvo {

// Puts a link or a text into the share sheet. The sheet takes one or the other: with a link, the
// accompanying text is not sent.
class SharingService {
public:
    explicit SharingService(platform::ShareSheet* sheet, QWidget* window = nullptr)
        : sheet_(sheet)
        , window_(window) {}

    // The request the sheet is given; exposed so callers' choices can be checked without a UI.
    static platform::ShareRequest request(const QString& text, const QString& subject,
                                          const std::optional<QUrl>& uri,
                                          const std::optional<QRect>& origin);

    // Status "success", "dismissed" or "unavailable" (no share sheet), with the sheet's answer.
    QCoro::Task<platform::ShareResult>
    shareWorkspace(const QString& text, const QString& subject,
                   const std::optional<QUrl>& uri = std::nullopt,
                   const std::optional<QRect>& sharePositionOrigin = std::nullopt) const;

private:
    QPointer<platform::ShareSheet> sheet_;
    QPointer<QWidget> window_;
};

} // namespace tarvo
