#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// What kelmor was asked for on its command line: kelmor [--data-dir DIR] [URL], --version, --help.
struct CommandLine
{
    QUrl url; // the first page; empty for the homepage
    std::optional<QString> dataDir;
    // Set when the program ends at once (--version, --help, a refused argument), with the text
    // to print: on standard output for 0, on standard error otherwise.
    std::optional<int> exitCode;
    QString output;

    static CommandLine parse(const QStringList &arguments);
    // The arguments as the OS gave them (file names and addresses in the locale's encoding).
    static CommandLine parse(int argc, char **argv);
};
