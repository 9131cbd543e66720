/*
 * A plain value holding one request: kind is one of the string names declared first, and the
 * optional fields carry the data that goes with it.
 */
#pragma once

#include "native/hermes/hermes_handoff.h"

#include <QString>
#include <optional>

namespace tarvo {

// What a link or a notification payload asks the app to do.
struct TarvoDeepLinkAction {
    static inline const QString navigate = QStringLiteral("navigate");
    static inline const QString authComplete = QStringLiteral("auth_complete");
    static inline const QString hermesOpen = QStringLiteral("hermes_open");
    static inline const QString hermesReturn = QStringLiteral("hermes_return");
    static inline const QString hermesStatus = QStringLiteral("hermes_status");

    // A default-constructed action navigates to "/". The optionals start as nullopt, which stays
    // distinct from a value given as an empty string.
    QString kind = navigate;
    QString path = QStringLiteral("/");
    std::optional<QString> channel;
    std::optional<HermesHandoffV1> handoff;
    std::optional<QString> status;
    std::optional<QString> summary;
    std::optional<QString> email;
    std::optional<QString> userId;
    std::optional<QString> name;
    std::optional<QString> code;
    std::optional<QString> workspaceHost;
};

} // namespace tarvo
