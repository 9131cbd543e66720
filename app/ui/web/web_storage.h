#pragma once

#include <QString>

namespace tarvo {

// Where the app's browsing profile keeps its data, known without starting the web engine (the
// settings page reads the kept site permissions from here).
class WebStorage {
public:
    WebStorage() = delete;

    // $XDG_DATA_HOME/tarvo/web (or its default under the home directory).
    static QString defaultDir();
    // The directory of the app's profile in the current mode (developer mode's beside it, in
    // "<dir>-developer"), made or not.
    static QString appDir();
    // Where the app's profile keeps its data; only before the profile is made (tests point it
    // elsewhere).
    static void setAppDir(const QString& dir);

    // The per-host choices (zoom, permissions) of the profile kept in `storageDir`.
    static QString siteSettingsPathIn(const QString& storageDir);

    // What a profile keeps (sites visited, cookies, permission answers) is the user's alone:
    // `storageDir` is made if missing and left 0700, its site settings file 0600.
    static void restrictToOwner(const QString& storageDir);
    // At start: both modes' folders and their settings files, as an earlier version may have
    // left them (0755, 0644), and the app's own data folder above them.
    static void restrictAllToOwner();
};

} // namespace tarvo
