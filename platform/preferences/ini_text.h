#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace tarvo::platform {

// One value of the preference file. A plain text is what the store reads and writes; anything
// else (a list, a typed variant of another program) is kept as written, so a save does not lose
// it, and reads as missing.
struct IniValue {
    QString text;
    bool plain = true;
    QByteArray raw; // as written in the file, for values that are not plain

    friend bool operator==(const IniValue&, const IniValue&) = default;
};

using IniValues = QMap<QString, IniValue>;

struct IniParse {
    IniValues values;
    // False when any part of the file was not a well-formed line (bytes of another format, a
    // file cut short, text that is not UTF-8): the values are what could be read.
    bool clean = true;
};

// The INI dialect the preference file has always had: "[General]" holds top-level keys, a
// section holds keys under "section/", values are quoted when they need to be, with C-style
// escapes.
IniParse parseIni(const QByteArray& bytes);
QByteArray serializeIni(const IniValues& values);

} // namespace tarvo::platform
