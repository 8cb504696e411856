/*
 * Turns the program's arguments into a result: either an exit code with text to show, or the data
 * folder and address to start with. It neither prints nor exits; that is left to the caller.
 * Checks run in a fixed order and the first that settles the outcome returns: syntax errors, help,
 * version, data folder, address.
 */
#include "command_line.h"

#include "kelmor_version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

namespace {

// An address as a browser takes it from another program: a full http(s) URL, or a bare host name
// ("example.org", which becomes http://example.org). Anything else (a file, javascript:, data:)
// is refused.
std::optional<QUrl> webAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QUrl explicitUrl(trimmed, QUrl::StrictMode);
    // Text with its own scheme is kept as it is, so "javascript:" is not reinterpreted and fails
    // below. Only text without one, such as "example.org", goes through the guessing of
    // fromUserInput().
    const QUrl url = explicitUrl.isValid() && !explicitUrl.scheme().isEmpty() ? explicitUrl
                                                                              : QUrl::fromUserInput(trimmed);
    // A local path ends here, because its file URL has no host.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return std::nullopt;
    return url;
}

} // namespace

CommandLine CommandLine::parse(int argc, char **argv)
{
    QStringList arguments;
    // Arguments are decoded as file names, since one of them may be a folder path. The program
    // name in argv[0] is kept, because the parser skips the first entry.
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return parse(arguments);
}

CommandLine CommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kelmor, a browser for travel document web forms."));
    // The parser's parse() only records options, unlike process(), which would print and end the
    // program itself. Help and version are therefore ordinary options tested below.
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help and ends."));
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Shows the version and ends."));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
        QStringLiteral("Keeps profiles, cookies and settings in DIR (as KELMOR_DATA_DIR does)."),
        QStringLiteral("DIR"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(dataDir);
    parser.addPositionalArgument(
        QStringLiteral("url"), QStringLiteral("An http or https address to open."), QStringLiteral("[URL]"));

    CommandLine result;
    const QString program = QStringLiteral("kelmor");
    if (!parser.parse(arguments)) {
        result.exitCode = 2;
        result.output = program + QStringLiteral(": ") + parser.errorText() + QLatin1Char('\n');
        return result;
    }
    // Tested before the folder and the address, so "--help" works even beside two addresses. An
    // unknown option still wins, as it has already failed above.
    if (parser.isSet(help)) {
        result.exitCode = 0;
        // Without an application object yet, the parser does not know the program's name.
        result.output = parser.helpText().replace(QStringLiteral("<executable_name>"), program);
        return result;
    }
    if (parser.isSet(version)) {
        result.exitCode = 0;
        result.output = program + QLatin1Char(' ') + kelmorVersionText + QLatin1Char('\n');
        return result;
    }
    if (parser.isSet(dataDir)) {
        // The parser reports a missing value itself but accepts an empty one, as in "--data-dir=".
        if (parser.value(dataDir).isEmpty()) {
            result.exitCode = 2;
            result.output = program + QStringLiteral(": --data-dir needs a folder\n");
            return result;
        }
        result.dataDir = parser.value(dataDir);
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        result.exitCode = 2;
        result.output = program + QStringLiteral(": one address at a time\n");
        return result;
    }
    if (!positional.isEmpty()) {
        const std::optional<QUrl> url = webAddress(positional.first());
        if (!url) {
            result.exitCode = 2;
            result.output = program
                + QStringLiteral(": only http and https addresses can be opened, not \"%1\"\n")
                      .arg(positional.first());
            return result;
        }
        result.url = *url;
    }
    // Reached only when the program should start; exitCode and output keep their defaults.
    return result;
}
