/*
 * Turns the login entry on and off by writing or deleting one small file, and reads that file back
 * to tell whether it is on. setEnabled takes its text from contents, which quotes the program and
 * each argument with execArgument, joins them with spaces and escapes the finished line with
 * escapeValue. That order matters, because the second escaping covers the backslashes the first
 * one added. The file is the state: isEnabled reads it afresh on each call, and error_ keeps only
 * why the last setEnabled failed.
 */
#include "autostart_entry.h"

#include "platform/files/file_write.h"
#include "support/desktop_entry_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarvo {

namespace {

const QString kFileName = QStringLiteral("autostart/tarvo.desktop");

// A value in the file is itself escaped: the backslashes of the Exec quoting double.
QString escapeValue(const QString& value) {
    QString out = value;
    // Backslashes go first: after the newline step, the backslash of a freshly written \n would be
    // doubled too.
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u'\n', QStringLiteral("\\n"));
    return out;
}

} // namespace

AutostartEntry::AutostartEntry(QString configHome)
    : configHome_(std::move(configHome)) {
    if (configHome_.isEmpty())
        configHome_ = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString AutostartEntry::path() const {
    return QDir(configHome_).filePath(kFileName);
}

QString AutostartEntry::execArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`=%");
    // An empty argument is written as a pair of quotes, since without them it would vanish from
    // the space-joined line.
    bool quote = argument.isEmpty();
    for (const QChar c : argument)
        quote = quote || reserved.contains(c);
    QString out;
    for (const QChar c : argument) {
        // A percent sign starts a field code in Exec, so a literal one is doubled. For example
        // a$5% becomes "a\$5%%" with its quotes here, and escapeValue later makes that "a\\$5%%".
        if (c == u'%')
            out += QStringLiteral("%%");
        else if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += QStringLiteral("\\") + c;
        else
            out += c;
    }
    return quote ? QStringLiteral("\"") + out + QStringLiteral("\"") : out;
}

QString AutostartEntry::contents(const QString& program, const QStringList& arguments) {
    QStringList exec{execArgument(program)};
    for (const QString& argument : arguments)
        exec << execArgument(argument);
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=TARVO\n"
                          "Comment=Escalations and workspaces of TARVO\n"
                          "Exec=%1\n"
                          "Icon=tarvo\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n"
                          "Hidden=false\n")
        .arg(escapeValue(exec.join(u' ')));
}

bool AutostartEntry::isEnabled() const {
    const auto entry = readDesktopEntry(path());
    if (!entry)
        return false;
    return entry->value(QStringLiteral("Hidden")) != QLatin1String("true") &&
           entry->value(QStringLiteral("X-GNOME-Autostart-enabled")) != QLatin1String("false");
}

bool AutostartEntry::setEnabled(bool enabled, const QString& program,
                                const QStringList& arguments) {
    error_.clear();
    const QString target = path();
    if (!enabled) {
        // An entry that is already gone counts as success, so switching off twice is fine.
        if (QFile::exists(target) && !QFile::remove(target)) {
            error_ = QStringLiteral("could not remove %1").arg(target);
            return false;
        }
        return true;
    }
    // Checked only after the removal branch, so switching off works without a program.
    if (program.isEmpty()) {
        error_ = QStringLiteral("no program to start");
        return false;
    }
    // A new configuration directory may have no autostart folder yet; mkpath also succeeds when
    // the folder is already there.
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        error_ = QStringLiteral("could not create %1").arg(QFileInfo(target).absolutePath());
        return false;
    }
    const platform::WriteResult written =
        platform::writeFileAtomically(target, contents(program, arguments).toUtf8(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!written.ok()) {
        error_ = QStringLiteral("could not write %1: %2").arg(target, written.detail);
        return false;
    }
    return true;
}

} // namespace tarvo
