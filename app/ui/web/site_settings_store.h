#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace tarvo {

// What the user chose for each web host of a browsing profile: its zoom and the permissions it
// was answered. One JSON file beside the profile's storage, read on every question so that a
// change made elsewhere (the settings page, another window) counts at once.
class SiteSettingsStore {
public:
    struct Permission {
        QString host;
        QString feature; // "microphone", "camera", "screen", "notifications", ...
        bool allowed = false;
    };

    using Now = std::function<QDateTime()>;

    // `now` names the copy kept of a damaged file; the system time without it.
    explicit SiteSettingsStore(QString path, Now now = {});

    const QString& path() const { return path_; }

    // 1.0 when none was kept.
    double zoomFor(const QString& host) const;
    // 1.0 forgets the host's zoom. False when the file could not be written.
    bool setZoom(const QString& host, double factor);

    std::optional<bool> permission(const QString& host, const QString& feature) const;
    bool setPermission(const QString& host, const QString& feature, bool allowed);
    bool forgetPermission(const QString& host, const QString& feature);
    // Every kept answer, by host and then feature.
    QList<Permission> permissions() const;

    // "Microphone" for "microphone", for the settings page and the question.
    static QString featureTitle(const QString& feature);

private:
    QString path_;
    Now now_;
};

} // namespace tarvo
