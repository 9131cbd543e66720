#pragma once

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <optional>

namespace tarvo::platform {

// What the app may know about the machine. Each read may fail (nullopt).
class DeviceInfo : public QObject {
    Q_OBJECT
public:
    explicit DeviceInfo(QObject* parent = nullptr);
    // Reads the system files under `rootDir` instead of "/" (a fixture tree in tests).
    explicit DeviceInfo(const QString& rootDir, QObject* parent = nullptr);

    // DMI product name (e.g. "ThinkPad X1 Carbon Gen 11"), else the product family.
    virtual std::optional<QString> model() const;
    // PRETTY_NAME of os-release (e.g. "Debian GNU/Linux 12 (bookworm)"), else the kernel release.
    virtual std::optional<QString> osRelease() const;
    // The CPU architecture name (e.g. "x86_64", "arm64").
    virtual std::optional<QString> architecture() const;
    // The app's version and build number, from the package.
    virtual std::optional<QString> appVersion() const;
    virtual std::optional<QString> buildNumber() const;
    // The kind of graphical session the app runs in: "wayland" or "x11"; none on a console or
    // without a display.
    virtual std::optional<QString> sessionType() const;

    // The session type as `environment` tells it: XDG_SESSION_TYPE, else which display is set.
    static std::optional<QString> sessionTypeIn(const QProcessEnvironment& environment);

    // The value of `key` in an os-release file, with its shell quoting removed.
    static std::optional<QString> osReleaseValue(const QByteArray& contents, const QString& key);

private:
    QString rootDir_;
};

} // namespace tarvo::platform
