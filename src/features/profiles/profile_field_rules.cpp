#include "profile_field_rules.h"

#include "country_completer.h"

#include <QHash>
#include <QRegularExpression>

namespace ProfileFieldRules {

namespace {

bool matches(const QString &pattern, const QString &text)
{
    // Compiled once per pattern: the checks run on every keystroke.
    static QHash<QString, QRegularExpression> compiled;
    auto it = compiled.find(pattern);
    if (it == compiled.end())
        it = compiled.insert(pattern, QRegularExpression(QRegularExpression::anchoredPattern(pattern)));
    return it->match(text).hasMatch();
}

} // namespace

std::optional<QString> passportNumber(const QString &text)
{
    const QString number = normalisedCode(text);
    if (number.isEmpty())
        return kRequired;
    if (!matches(QStringLiteral("[A-Z0-9]+"), number))
        return QStringLiteral("Letters A–Z and digits only");
    if (number.size() > 15)
        return QStringLiteral("At most 15 letters and digits");
    return std::nullopt;
}

std::optional<QString> countryCode(const QString &text)
{
    const QString code = normalisedCode(text);
    if (code.isEmpty())
        return kRequired;
    // Germany's passports carry "D" (with two fillers) where every other state has three letters.
    if (code != QLatin1String("D") && !matches(QStringLiteral("[A-Z]{3}"), code))
        return QStringLiteral("Three letters, such as THA");
    if (!CountryCompleter::isKnownCode(code))
        return QStringLiteral("No country has the code %1").arg(code);
    return std::nullopt;
}

std::optional<QString> requiredText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return kRequired;
    return std::nullopt;
}

std::optional<QDate> parseDate(const QString &text)
{
    const QString t = text.trimmed();
    if (!matches(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}"), t))
        return std::nullopt;
    const QDate date = QDate::fromString(t, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QString> date(const QString &text, bool required)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return required ? std::optional<QString>(kRequired) : std::nullopt;
    if (!matches(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}"), t))
        return QStringLiteral("Write the date as YYYY-MM-DD");
    if (!parseDate(t))
        return QStringLiteral("There is no such date");
    return std::nullopt;
}

std::optional<QString> email(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || matches(QStringLiteral(R"([^@\s]+@[^@\s.]+(\.[^@\s.]+)+)"), t))
        return std::nullopt;
    return QStringLiteral("An address such as name@example.org");
}

std::optional<QString> phone(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || (matches(QStringLiteral("[0-9 -]+"), t) && !phoneDigits(t).isEmpty()))
        return std::nullopt;
    // Numbers stored before the calling code had a field of its own often start with it.
    if (t.startsWith(QLatin1Char('+')))
        return QStringLiteral("Put the country calling code in the + box");
    return QStringLiteral("Digits only (blanks and dashes are fine)");
}

std::optional<QString> phoneCountryCode(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || matches(QStringLiteral(R"(\+?[0-9]{1,3})"), t))
        return std::nullopt;
    return QStringLiteral("One to three digits, such as 66");
}

QString normalisedCode(const QString &text)
{
    return text.trimmed().toUpper();
}

QString phoneDigits(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits += c;
    }
    return digits;
}

} // namespace ProfileFieldRules
