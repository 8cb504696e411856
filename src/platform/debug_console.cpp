/*
 * Writes a line to standard error as UTF-8 and flushes it, then hands the same line to the
 * observer if one is set.
 */
#include "debug_console.h"

#include <cstdio>

namespace {
DebugConsole::Observer &observer()
{
    static DebugConsole::Observer instance;
    return instance;
}
} // namespace

void DebugConsole::print(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    if (observer())
        observer()(line);
}

void DebugConsole::setObserver(Observer o)
{
    observer() = std::move(o);
}
