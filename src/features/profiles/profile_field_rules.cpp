/*
 * Checks what was typed into a profile field and brings codes and phone numbers into their plain
 * forms. The checks trim or upper-case a copy of the text, then test one fault after another, so
 * the first test that fails decides the message. Patterns are tested through matches(), whose
 * cache is one static table changed without a lock, so the checks have to stay on one thread.
 */
#include "profile_field_rules.h"

#include "country_completer.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>

namespace ProfileFieldRules {

namespace {

// The pattern has to cover the whole text, since it is anchored at both ends: "[A-Z]{3}" takes
// "THA" but not "THAI". The pattern's text is the cache key and entries are not removed, so pass
// fixed patterns, not ones built from input.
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

QString requiredMessage()
{
    return QCoreApplication::translate("ProfileFieldRules", "Required");
}

std::optional<QString> passportNumber(const QString &text)
{
    const QString number = normalisedCode(text);
    if (number.isEmpty())
        return requiredMessage();
    // Upper-casing came first, so "ab123" passes as "AB123"; a blank or dash inside the number
    // fails.
    if (!matches(QStringLiteral("[A-Z0-9]+"), number))
        return QCoreApplication::translate("ProfileFieldRules", "Letters A–Z and digits only");
    if (number.size() > 15)
        return QCoreApplication::translate("ProfileFieldRules", "At most 15 letters and digits");
    return std::nullopt;
}

std::optional<QString> countryCode(const QString &text)
{
    const QString code = normalisedCode(text);
    if (code.isEmpty())
        return requiredMessage();
    // Germany's passports carry "D" (with two fillers) where every other state has three letters.
    if (code != QLatin1String("D") && !matches(QStringLiteral("[A-Z]{3}"), code))
        return QCoreApplication::translate("ProfileFieldRules", "Three letters, such as THA");
    // Only "D" or three capitals get this far, so a text of the wrong shape is told about the
    // shape, not about an unknown country.
    if (!CountryCompleter::isKnownCode(code))
        return QCoreApplication::translate("ProfileFieldRules", "No country has the code %1").arg(code);
    return std::nullopt;
}

std::optional<QString> requiredText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return requiredMessage();
    return std::nullopt;
}

std::optional<QDate> parseDate(const QString &text)
{
    const QString t = text.trimmed();
    if (!matches(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}"), t))
        return std::nullopt;
    // The pattern looks at digits only: "2023-02-30" fits it, and it is the calendar test on the
    // result that refuses it.
    const QDate date = QDate::fromString(t, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QString> date(const QString &text, bool required)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return required ? std::optional<QString>(requiredMessage()) : std::nullopt;
    // This repeats the pattern of parseDate() to tell two faults apart: "2024-2-1" gets this
    // message, "2024-02-30" the next one. Change both patterns together.
    if (!matches(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}"), t))
        return QCoreApplication::translate("ProfileFieldRules", "Write the date as YYYY-MM-DD");
    if (!parseDate(t))
        return QCoreApplication::translate("ProfileFieldRules", "There is no such date");
    return std::nullopt;
}

std::optional<QString> email(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || matches(QStringLiteral(R"([^@\s]+@[^@\s.]+(\.[^@\s.]+)+)"), t))
        return std::nullopt;
    return QCoreApplication::translate("ProfileFieldRules", "An address such as name@example.org");
}

std::optional<QString> phone(const QString &text)
{
    const QString t = text.trimmed();
    // The pattern alone would accept "- -", so at least one digit is asked for as well.
    if (t.isEmpty() || (matches(QStringLiteral("[0-9 -]+"), t) && !phoneDigits(t).isEmpty()))
        return std::nullopt;
    // Numbers stored before the calling code had a field of its own often start with it.
    if (t.startsWith(QLatin1Char('+')))
        return QCoreApplication::translate("ProfileFieldRules", "Put the country calling code in the + box");
    return QCoreApplication::translate("ProfileFieldRules", "Digits only (blanks and dashes are fine)");
}

std::optional<QString> phoneCountryCode(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || matches(QStringLiteral(R"(\+?[0-9]{1,3})"), t))
        return std::nullopt;
    return QCoreApplication::translate("ProfileFieldRules", "One to three digits, such as 66");
}

QString normalisedCode(const QString &text)
{
    return text.trimmed().toUpper();
}

QString phoneDigits(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        // QChar::isDigit() also takes digits of other scripts; phone() has ruled those out by its
        // pattern before it calls this.
        if (c.isDigit())
            digits += c;
    }
    return digits;
}

} // namespace ProfileFieldRules
