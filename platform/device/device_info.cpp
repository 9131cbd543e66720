/*
 * Gathers facts about the machine and the app from system files, Qt, the environment and build
 * constants. Paths are built on one root directory, so the file lookups can run against another
 * tree, but the fallbacks to QSysInfo and the process environment ignore that root. Text passes
 * through a trim that turns blank values into nullopt, which lets a lookup move on to its next
 * source.
 */
#include "device_info.h"

#include "tarvo_build_config.h"

#include <QFile>
#include <QSysInfo>

namespace tarvo::platform {

namespace {

std::optional<QString> nonEmpty(QString value) {
    value = value.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

// Firmware left unconfigured by the board maker fills DMI fields with these; they name nothing.
bool isPlaceholder(const QString& value) {
    static const QStringList placeholders = {
        QStringLiteral("To Be Filled By O.E.M."), QStringLiteral("System Product Name"),
        QStringLiteral("Default string"),         QStringLiteral("Not Applicable"),
        QStringLiteral("Not Specified"),          QStringLiteral("None"),
    };
    return placeholders.contains(value, Qt::CaseInsensitive);
}

// None only when the file cannot be opened. An empty file gives empty bytes, which callers then
// reject as a blank value or a missing key.
std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // DMI and os-release files are small; a cap keeps a strange mount from stalling start-up.
    return file.read(64 * 1024);
}

// Strips one pair of matching quotes; text without such a pair comes back unchanged. Single quotes
// keep their content literally, as in a shell.
QString unquote(const QString& raw) {
    if (raw.size() >= 2 && raw.front() == raw.back() &&
        (raw.front() == QLatin1Char('"') || raw.front() == QLatin1Char('\''))) {
        const QString inner = raw.mid(1, raw.size() - 2);
        if (raw.front() == QLatin1Char('\''))
            return inner;
        QString out;
        out.reserve(inner.size());
        for (qsizetype i = 0; i < inner.size(); ++i) {
            if (inner[i] == QLatin1Char('\\') && i + 1 < inner.size())
                ++i;
            out += inner[i];
        }
        return out;
    }
    return raw;
}

} // namespace

DeviceInfo::DeviceInfo(QObject* parent)
    : DeviceInfo(QStringLiteral("/"), parent) {}

// The root always ends in a slash, because the paths appended to it have none in front.
DeviceInfo::DeviceInfo(const QString& rootDir, QObject* parent)
    : QObject(parent)
    , rootDir_(rootDir.endsWith(QLatin1Char('/')) ? rootDir : rootDir + QLatin1Char('/')) {}

std::optional<QString> DeviceInfo::model() const {
    // From most to least specific; a field that is unreadable, blank or a placeholder gives way to
    // the next.
    for (const char* field : {"product_name", "product_family", "sys_vendor"}) {
        const auto data =
            readFile(rootDir_ + QStringLiteral("sys/class/dmi/id/") + QLatin1String(field));
        if (!data)
            continue;
        const auto value = nonEmpty(QString::fromUtf8(*data));
        if (value && !isPlaceholder(*value))
            return value;
    }
    return std::nullopt;
}

std::optional<QString> DeviceInfo::osRelease() const {
    // /etc/os-release is the admin's copy; /usr/lib/os-release is the vendor's default.
    for (const char* path : {"etc/os-release", "usr/lib/os-release"}) {
        const auto data = readFile(rootDir_ + QLatin1String(path));
        if (!data)
            continue;
        // A file without a usable PRETTY_NAME does not end the search: the next file is tried,
        // then Qt's name for the system.
        if (auto pretty = osReleaseValue(*data, QStringLiteral("PRETTY_NAME")))
            return pretty;
    }
    if (auto pretty = nonEmpty(QSysInfo::prettyProductName()))
        return pretty;
    return nonEmpty(QSysInfo::kernelVersion());
}

std::optional<QString> DeviceInfo::architecture() const {
    return nonEmpty(QSysInfo::currentCpuArchitecture());
}

std::optional<QString> DeviceInfo::appVersion() const {
    return nonEmpty(QString::fromUtf8(build::appVersion));
}

std::optional<QString> DeviceInfo::buildNumber() const {
    // A negative number means the build has none; zero is a valid number.
    if (build::buildNumber < 0)
        return std::nullopt;
    return QString::number(build::buildNumber);
}

std::optional<QString> DeviceInfo::sessionType() const {
    return sessionTypeIn(QProcessEnvironment::systemEnvironment());
}

std::optional<QString> DeviceInfo::sessionTypeIn(const QProcessEnvironment& environment) {
    const QString declared =
        environment.value(QStringLiteral("XDG_SESSION_TYPE")).trimmed().toLower();
    // Other values, such as "tty", are not returned but fall through to the display variables.
    if (declared == QLatin1String("wayland") || declared == QLatin1String("x11"))
        return declared;
    // Started outside a login manager (a nested server, a plain startx): the display says it.
    if (!environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return QStringLiteral("wayland");
    // Checked after Wayland because a Wayland session commonly sets DISPLAY too, for Xwayland.
    if (!environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return QStringLiteral("x11");
    return std::nullopt;
}

std::optional<QString> DeviceInfo::osReleaseValue(const QByteArray& contents, const QString& key) {
    // With the equals sign included, "NAME" matches neither "PRETTY_NAME=" nor "NAME_X=". The
    // first matching line decides, even if its value is blank.
    const QString prefix = key + QLatin1Char('=');
    const QStringList lines = QString::fromUtf8(contents).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(prefix))
            return nonEmpty(unquote(trimmed.mid(prefix.size())));
    }
    return std::nullopt;
}

} // namespace tarvo::platform
