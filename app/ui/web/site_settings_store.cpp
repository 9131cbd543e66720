/*
 * Keeps zoom and permission answers per host in one JSON file, nested as hosts, then the host,
 * then its zoom and permissions. Nothing is cached: a getter parses the file anew, and a setter
 * goes through updateHost(), which reads the file, edits one host's entry and writes the whole
 * root back. Reads and writes both look a host up through hostKey(), so they agree on its
 * spelling.
 */
#include "ui/web/site_settings_store.h"

#include "platform/files/file_write.h"
#include "ui/web/web_storage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>
#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

// Keys of the saved file: with one of them changed, choices already saved under it would no longer
// be found.
const QString kHosts = QStringLiteral("hosts");
const QString kZoom = QStringLiteral("zoom");
const QString kPermissions = QStringLiteral("permissions");

// damaged tells content that is not a JSON object from a missing or blank file, which is simply
// empty. The getters ignore the difference; updateHost() acts on it before it overwrites anything.
struct ReadFile {
    QJsonObject root;
    bool damaged = false;
};

ReadFile readFile(const QString& path) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return {};
    // A damaged file reads as empty: every question is asked again rather than guessed.
    const QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty())
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {{}, true};
    return {document.object(), false};
}

bool writeFile(const QString& path, const QJsonObject& root) {
    // Makes the folder if it is missing, so it has to come before the write.
    WebStorage::restrictToOwner(QFileInfo(path).absolutePath());
    // The file lists the workspaces visited and the answers given: the owner's only, from the
    // first byte.
    const platform::WriteResult written =
        platform::writeFileAtomically(path, QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!written.ok())
        qWarning().noquote() << "Site settings not saved to" << path << "-" << written.detail;
    return written.ok();
}

// Trimmed and lower-cased, so that " LocalHost " and "localhost" share one entry.
QString hostKey(const QString& host) {
    return host.trimmed().toLower();
}

// Applies `change` to the host's entry, dropping entries left empty.
template <typename Change>
bool updateHost(const QString& path, const SiteSettingsStore::Now& now, const QString& host,
                Change change) {
    ReadFile read = readFile(path);
    // What could not be parsed is kept beside it before the file is written anew.
    if (read.damaged && platform::moveAside(path, now()).isEmpty())
        return false;
    // A damaged file gets here only after it was moved aside; root is then empty and the new file
    // starts with this host alone.
    QJsonObject& root = read.root;
    // toObject() gives an empty object for a missing key or another type, so a host's first choice
    // needs no case of its own.
    QJsonObject hosts = root.value(kHosts).toObject();
    QJsonObject entry = hosts.value(hostKey(host)).toObject();
    change(entry);
    if (entry.value(kPermissions).toObject().isEmpty())
        entry.remove(kPermissions);
    // Setting zoom 1.0 on a host without permissions takes out its last key, and the host goes
    // with it.
    if (entry.isEmpty())
        hosts.remove(hostKey(host));
    else
        hosts.insert(hostKey(host), entry);
    // hosts is a copy, so the edit counts only once it is put back. Other keys of the root are
    // kept.
    root.insert(kHosts, hosts);
    return writeFile(path, root);
}

} // namespace

// An empty clock is replaced by the system's UTC time, so now_ can be called without a check.
SiteSettingsStore::SiteSettingsStore(QString path, Now now)
    : path_(std::move(path))
    , now_(now ? std::move(now) : Now([] { return QDateTime::currentDateTimeUtc(); })) {}

// A missing file, host or zoom, or a zoom that is not a number, ends up as 1.0.
double SiteSettingsStore::zoomFor(const QString& host) const {
    const double zoom = readFile(path_)
                            .root.value(kHosts)
                            .toObject()
                            .value(hostKey(host))
                            .toObject()
                            .value(kZoom)
                            .toDouble(1.0);
    // The engine's own range; anything else in the file is not ours.
    return zoom >= 0.25 && zoom <= 5.0 ? zoom : 1.0;
}

bool SiteSettingsStore::setZoom(const QString& host, double factor) {
    if (hostKey(host).isEmpty())
        return false;
    // A factor within 0.001 of 1.0 is removed rather than stored: 1.0004 forgets the zoom, 1.1 is
    // kept.
    return updateHost(path_, now_, host, [factor](QJsonObject& entry) {
        if (std::abs(factor - 1.0) < 0.001)
            entry.remove(kZoom);
        else
            entry.insert(kZoom, factor);
    });
}

// nullopt means that no answer was kept, which differs from a kept refusal. A value that is not a
// bool counts as no answer.
std::optional<bool> SiteSettingsStore::permission(const QString& host,
                                                  const QString& feature) const {
    const QJsonValue answer = readFile(path_)
                                  .root.value(kHosts)
                                  .toObject()
                                  .value(hostKey(host))
                                  .toObject()
                                  .value(kPermissions)
                                  .toObject()
                                  .value(feature);
    if (!answer.isBool())
        return std::nullopt;
    return answer.toBool();
}

bool SiteSettingsStore::setPermission(const QString& host, const QString& feature, bool allowed) {
    if (hostKey(host).isEmpty() || feature.isEmpty())
        return false;
    return updateHost(path_, now_, host, [&](QJsonObject& entry) {
        QJsonObject permissions = entry.value(kPermissions).toObject();
        permissions.insert(feature, allowed);
        entry.insert(kPermissions, permissions);
    });
}

// The file is written even if there was no such answer, so true means the write worked, not that
// something was forgotten.
bool SiteSettingsStore::forgetPermission(const QString& host, const QString& feature) {
    return updateHost(path_, now_, host, [&](QJsonObject& entry) {
        QJsonObject permissions = entry.value(kPermissions).toObject();
        permissions.remove(feature);
        entry.insert(kPermissions, permissions);
    });
}

QList<SiteSettingsStore::Permission> SiteSettingsStore::permissions() const {
    QList<Permission> out;
    const QJsonObject hosts = readFile(path_).root.value(kHosts).toObject();
    // QJsonObject iterates its keys in sorted order, which gives the order by host and feature
    // without a sort. Hosts with only a zoom add nothing.
    for (auto host = hosts.begin(); host != hosts.end(); ++host) {
        const QJsonObject kept = host.value().toObject().value(kPermissions).toObject();
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            if (it.value().isBool())
                out.append({host.key(), it.key(), it.value().toBool()});
        }
    }
    return out;
}

QString SiteSettingsStore::featureTitle(const QString& name) {
    if (name == QLatin1String("notifications"))
        return QCoreApplication::translate("tarvo::SiteSettingsStore", "Notifications");
    if (name == QLatin1String("microphone"))
        return QCoreApplication::translate("tarvo::SiteSettingsStore", "Microphone");
    if (name == QLatin1String("camera"))
        return QCoreApplication::translate("tarvo::SiteSettingsStore", "Camera");
    if (name == QLatin1String("microphone-camera"))
        return QCoreApplication::translate("tarvo::SiteSettingsStore", "Microphone and camera");
    if (name == QLatin1String("screen"))
        return QCoreApplication::translate("tarvo::SiteSettingsStore", "Screen sharing");
    // An unlisted feature is shown under its raw name.
    return name;
}

} // namespace tarvo
