#pragma once

// Proportional set size of a process and everything it started, from /proc.

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>

namespace tarvo::bench {

// The process `pid` and its descendants, parents before children.
inline QList<qint64> processTree(qint64 pid) {
    QList<qint64> tree{pid};
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (int i = 0; i < tree.size(); ++i) {
        for (const QString& entry : entries) {
            bool numeric = false;
            const qint64 child = entry.toLongLong(&numeric);
            if (!numeric || tree.contains(child))
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            // pid (comm) state ppid ...: the command may hold spaces, so read after ')'.
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1].toLongLong() == tree[i])
                tree << child;
        }
    }
    return tree;
}

inline qint64 treePssKiB(qint64 pid) {
    qint64 total = 0;
    for (const qint64 p : processTree(pid)) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(p));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:"))
                total += line.mid(4).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return total;
}

} // namespace tarvo::bench
