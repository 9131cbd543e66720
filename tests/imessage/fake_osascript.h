/*
 * Puts a small shell script ahead of the real osascript for as long as one object lives. The
 * script appends its second argument to a log and then answers by mode. Both settings travel
 * through the environment, so they affect only processes started after they are set. The
 * destructor restores PATH before the temporary folder is removed.
 */
#pragma once

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

// Puts a fake `osascript` first on PATH. It records every script it is given and answers as
// FAKE_OSASCRIPT_MODE says: "ok", "denied" (-1743), "undetermined" (-1744), "first-fails"
// (the participant template fails, the buddy one succeeds) or "silent" (fails without a message).
class FakeOsascript {
public:
    FakeOsascript() {
        const QString script = dir_.filePath(QStringLiteral("osascript"));
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write(R"SH(#!/bin/sh
printf '%s\n<<END>>\n' "$2" >> "$FAKE_OSASCRIPT_LOG"
case "$FAKE_OSASCRIPT_MODE" in
  ok) echo "sent"; exit 0 ;;
  denied) echo "0:52: execution error: Not authorized to send Apple events to Messages. (-1743)" >&2; exit 1 ;;
  undetermined) echo "0:52: execution error: Messages got an error: needs consent. (-1744)" >&2; exit 1 ;;
  first-fails)
    case "$2" in
      *participant*) echo "0:90: execution error: Can't get participant. (-1728)" >&2; exit 1 ;;
    esac
    echo "done"; exit 0 ;;
  *) exit 1 ;;
esac
)SH");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        savedPath_ = qgetenv("PATH");
        qputenv("PATH", dir_.path().toUtf8() + ':' + savedPath_);
        qputenv("FAKE_OSASCRIPT_LOG", log().toUtf8());
        setMode("ok");
    }
    ~FakeOsascript() {
        qputenv("PATH", savedPath_);
        qunsetenv("FAKE_OSASCRIPT_MODE");
        qunsetenv("FAKE_OSASCRIPT_LOG");
    }

    void setMode(const char* mode) { qputenv("FAKE_OSASCRIPT_MODE", mode); }
    QString log() const { return dir_.filePath(QStringLiteral("scripts.log")); }
    QStringList scripts() const {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList all = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n<<END>>\n"));
        // A separator follows each script, so splitting leaves an empty piece at the end: two
        // scripts give three pieces. An empty log gives one piece and so ends as an empty list.
        all.removeLast();
        return all;
    }
    void clear() const { QFile::remove(log()); }

private:
    QTemporaryDir dir_;
    QByteArray savedPath_;
};
