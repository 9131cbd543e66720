#pragma once

#include <QString>
#include <QStringList>

namespace tarvo {

// "Open at login": the XDG autostart entry $XDG_CONFIG_HOME/autostart/tarvo.desktop that session
// managers start at login, its Exec pointing at the program that wrote it.
class AutostartEntry {
public:
    // `configHome` empty: the user's ($XDG_CONFIG_HOME, else ~/.config).
    explicit AutostartEntry(QString configHome = QString());

    QString path() const;
    // The entry exists and nothing in it switches it off (Hidden, X-GNOME-Autostart-enabled).
    bool isEnabled() const;
    // Writes the entry starting `program` (with `arguments`), or removes it. False (with
    // errorString) when the file could not be written or removed.
    bool setEnabled(bool enabled, const QString& program, const QStringList& arguments = {});
    QString errorString() const { return error_; }

    // The entry's text for `program`.
    static QString contents(const QString& program, const QStringList& arguments);
    // One argument of an Exec line, quoted and escaped as the desktop entry format requires.
    static QString execArgument(const QString& argument);

private:
    QString configHome_;
    QString error_;
};

} // namespace tarvo
