/*
 * Finds the processes below a root and adds up their memory from the text files under /proc.
 * Nothing is kept between calls. A process that ends before its files are opened reads as empty
 * data, so it drops out of the tree, adds nothing to the sums and counts as not alive.
 */
#include "process_tree.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace {

QByteArray readProcFile(pid_t pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The fields of /proc/PID/stat after the command name, which may itself hold spaces and ')'.
QList<QByteArray> statFields(pid_t pid)
{
    const QByteArray stat = readProcFile(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    // For "12 (a) b) S 1" the last ')' closes the name; skipping it and the space after it leaves
    // "S" and "1".
    return stat.mid(close + 2).split(' ');
}

// A "Name:   1234 kB" line of a /proc status file.
qint64 kiBField(const QByteArray &text, const QByteArray &name)
{
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

QList<pid_t> processTree(pid_t root)
{
    QHash<pid_t, QList<pid_t>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() > 1)
            children[fields[1].toInt()].append(pid); // state, then the parent's id
    }
    QList<pid_t> tree;
    // A root that is gone, or 0, gives an empty list.
    if (!processAlive(root))
        return tree;
    tree.append(root);
    // The list grows while it is walked, which gives the root, its children, then theirs. The
    // index stays valid when appending moves the storage; an iterator would not.
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree.append(children.value(tree[i]));
    return tree;
}

TreeMemory memoryOf(const QList<pid_t> &processes)
{
    TreeMemory memory;
    for (const pid_t pid : processes) {
        memory.rssKiB += kiBField(readProcFile(pid, "status"), "VmRSS");
        const QByteArray rollup = readProcFile(pid, "smaps_rollup");
        memory.privateKiB += kiBField(rollup, "Private_Clean") + kiBField(rollup, "Private_Dirty");
    }
    return memory;
}

bool processAlive(pid_t pid)
{
    const QList<QByteArray> fields = statFields(pid);
    return !fields.isEmpty() && fields[0] != "Z" && fields[0] != "X";
}
