#pragma once

#include <QString>

#include <functional>

// The debug console: single lines on standard error, no levels, no file.
// Never print a password, a cookie value or passport data here.
class DebugConsole
{
public:
    static void print(const QString &line);

    // Tests watch the console through this; pass nullptr to stop watching.
    using Observer = std::function<void(const QString &line)>;
    static void setObserver(Observer observer);
};
