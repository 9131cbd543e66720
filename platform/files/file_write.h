#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileDevice>
#include <QString>

namespace tarvo::platform {

// Why a file of ours could not be written.
enum class WriteProblem {
    none,
    diskFull,    // no space (or quota) left on its file system
    notWritable, // its folder or the file is read-only, or belongs to someone else
    other,
};

struct WriteResult {
    WriteProblem problem = WriteProblem::none;
    QString detail; // the system's words, for logs and small type

    bool ok() const { return problem == WriteProblem::none; }
};

// Replaces `path` with `bytes`, or leaves the old file exactly as it was. Every step is
// checked, the data reaches the disk before the rename, and a failure is returned rather than
// reported as success. The new file has `permissions` from its first byte. A file that exists
// but may not be written is left alone: its owner made it read-only.
WriteResult writeFileAtomically(const QString& path, const QByteArray& bytes,
                                QFileDevice::Permissions permissions = QFileDevice::ReadOwner |
                                                                       QFileDevice::WriteOwner);

// Moves a file that could not be read cleanly out of the way, to "<path>.broken-<time>", so a
// later write does not destroy what may still be recovered by hand. Returns the new path, or
// an empty string when the file could not be moved.
QString moveAside(const QString& path, const QDateTime& now);

} // namespace tarvo::platform
