#pragma once

// Proportional set size of a process and everything it started, from /proc.

#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>
#include <vector>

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

// A process's part in the tree: "main", or the engine's --type ("renderer", "gpu-process", ...).
inline QString processRole(qint64 pid) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return QStringLiteral("gone");
    for (const QByteArray& argument : cmdline.readAll().split('\0')) {
        if (argument.startsWith("--type="))
            return QString::fromUtf8(argument.mid(7));
    }
    return QStringLiteral("main");
}

// CPU time (user and system) the process `pid` has used so far, in milliseconds.
inline double cpuMs(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // After "pid (comm) ": state is field 3, utime 14 and stime 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// CPU time the process `pid` and its descendants now running have used, in milliseconds.
inline double treeCpuMs(qint64 pid) {
    double total = 0;
    for (const qint64 p : processTree(pid))
        total += cpuMs(p);
    return total;
}

// Run time of every thread of the process `pid` and its descendants, by thread id, in
// nanoseconds: the scheduler's count, exact where clock ticks round a thread's short bursts.
inline QMap<qint64, qint64> treeThreadRunNs(qint64 pid) {
    QMap<qint64, qint64> byThread;
    for (const qint64 p : processTree(pid)) {
        const QStringList tasks = QDir(QStringLiteral("/proc/%1/task").arg(p))
                                      .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& task : tasks) {
            QFile schedstat(QStringLiteral("/proc/%1/task/%2/schedstat").arg(p).arg(task));
            if (schedstat.open(QIODevice::ReadOnly))
                byThread[task.toLongLong()] = schedstat.readAll().split(' ').value(0).toLongLong();
        }
    }
    return byThread;
}

// The tree's run time over a span, read again at every sample() so that a thread which ends
// within the span still counts up to its last sample.
class TreeRunTime {
public:
    explicit TreeRunTime(qint64 pid)
        : pid_(pid)
        , seen_(treeThreadRunNs(pid)) {}

    void sample() {
        for (auto [tid, ns] : treeThreadRunNs(pid_).asKeyValueRange()) {
            // A thread first seen now started within the span.
            total_ += ns - seen_.value(tid, 0);
            seen_[tid] = ns;
        }
    }
    double milliseconds() const { return double(total_) / 1e6; }

private:
    qint64 pid_;
    QMap<qint64, qint64> seen_;
    qint64 total_ = 0;
};

// PSS by what is mapped, over the whole tree: a library or file by its name, anonymous memory by
// its kind and process ("[heap] main", "[anon] renderer"), so two trees can be compared line by
// line.
inline QMap<QString, qint64> treePssByMappingKiB(qint64 pid) {
    QMap<QString, qint64> byMapping;
    for (const qint64 p : processTree(pid)) {
        QFile smaps(QStringLiteral("/proc/%1/smaps").arg(p));
        if (!smaps.open(QIODevice::ReadOnly))
            continue;
        const QString role = processRole(p);
        const QString anonymous = QStringLiteral("[anon] ") + role;
        QString current = anonymous;
        for (const QByteArray& line : smaps.readAll().split('\n')) {
            if (line.startsWith("Pss:")) {
                byMapping[current] += line.mid(4).trimmed().split(' ').value(0).toLongLong();
                continue;
            }
            // A mapping's header: address-range perms offset device inode [name].
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 5 || !fields[0].contains('-') || fields[1].size() != 4)
                continue;
            const QString name =
                fields.size() > 5 ? QString::fromUtf8(fields.mid(5).join(' ')) : QString();
            if (name.isEmpty())
                current = anonymous;
            else if (name.startsWith(QLatin1Char('/')))
                current = name.section(QLatin1Char('/'), -1);
            else
                current = name.section(QLatin1Char(':'), 0, 0) + QLatin1Char(' ') + role;
        }
    }
    return byMapping;
}

// What one tree holds beyond another, by mapping: the largest differences either way.
inline void printMappingDifference(const QMap<QString, qint64>& app,
                                   const QMap<QString, qint64>& floor, int lines) {
    std::vector<std::pair<qint64, QString>> differences;
    QStringList names = app.keys() + floor.keys();
    names.removeDuplicates();
    for (const QString& name : std::as_const(names)) {
        const qint64 d = app.value(name) - floor.value(name);
        if (d != 0)
            differences.emplace_back(d, name);
    }
    std::sort(differences.begin(), differences.end(),
              [](const auto& a, const auto& b) { return std::abs(a.first) > std::abs(b.first); });
    for (int i = 0; i < lines && i < int(differences.size()); ++i) {
        std::printf("  %+9.1f MiB  %s\n", differences[size_t(i)].first / 1024.0,
                    qPrintable(differences[size_t(i)].second));
    }
}

} // namespace tarvo::bench
