#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace tarvo {

// One release as the product's site announces it in its manifest.
struct ReleaseManifest {
    QString version; // never empty
    qint64 build = 0;
    std::optional<QString> url; // the installer package for this system

    // "1.4.2 (37)"; the version alone when the build is below 1.
    QString label() const;
    bool operator==(const ReleaseManifest&) const = default;
};

// None when `json` is not an object, "version" is missing or blank, or "build" is not an
// integer. The package is the "linux" section's "deb" when present, else the "macos" one's
// "pkg".
std::optional<ReleaseManifest> parseReleaseManifest(const QJsonValue& json);

// The manifest file's bytes as JSON. A number too large for a double (1e400) is valid JSON that
// Qt's reader refuses; it is read as null here so that such a member is merely unusable. None
// when the bytes are not JSON.
std::optional<QJsonValue> decodeManifestJson(const QByteArray& bytes);

// -1, 0 or 1 by dotted numeric parts; pre-release and build suffixes are ignored.
int compareVersion(const QString& a, const QString& b);
// Positive when the remote release is newer; the version outranks the build.
int compareRelease(const QString& localVersion, qint64 localBuild, const QString& remoteVersion,
                   qint64 remoteBuild);
bool remoteIsNewer(const QString& localVersion, qint64 localBuild, const QString& remoteVersion,
                   qint64 remoteBuild);

} // namespace tarvo
