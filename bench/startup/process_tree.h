#pragma once

#include <QList>

#include <sys/types.h>

// A process and every process below it, read from /proc at the time of the call.
QList<pid_t> processTree(pid_t root);

// Resident memory of a set of processes, in KiB: the sum of their RSS (shared pages count once
// per process, as top shows them), and the pages that belong to one process of the set alone
// (private: what ending them would free, whatever other programs map the same libraries).
struct TreeMemory
{
    qint64 rssKiB = 0;
    qint64 privateKiB = 0;
};
TreeMemory memoryOf(const QList<pid_t> &processes);

// Whether a process still exists (a zombie counts as gone).
bool processAlive(pid_t pid);
