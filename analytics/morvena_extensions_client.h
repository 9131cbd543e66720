#pragma once

#include "morvena_config.h"
#include "morvena_http.h"

#include <QJsonObject>
#include <QList>
#include <memory>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

struct MorvenaExtension {
    QString id;
    QString type;
    QString name;
    qint64 priority = 0;
    QJsonObject config;
    bool operator==(const MorvenaExtension&) const = default;
};

// What the service says to run on a page of the site. Loaded once per start; nothing reads it.
struct MorvenaExtensionsRuntime {
    QList<MorvenaExtension> extensions;
    QString siteId;
    QString path;
    QString version;
    qint64 ttlSeconds = 0;

    bool isEmpty() const { return *this == MorvenaExtensionsRuntime{}; }
    bool operator==(const MorvenaExtensionsRuntime&) const = default;
    // None when a member has the wrong type.
    static std::optional<MorvenaExtensionsRuntime> fromJson(const QJsonObject& json);
};

class MorvenaExtensionsClient {
public:
    MorvenaExtensionsClient(MorvenaConfig config, std::unique_ptr<MorvenaHttp> http);

    // The runtime for the site's root; an empty one on any failure.
    QCoro::Task<MorvenaExtensionsRuntime> fetchRuntime();
    QUrl runtimeUrl() const;

private:
    MorvenaConfig config_;
    std::unique_ptr<MorvenaHttp> http_;
};

} // namespace tarvo
