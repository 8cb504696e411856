/*
 * Checks the texts of the trip form's fields and answers a message to show, or none when the text
 * passes. Blank text passes every check, so a missing value is not reported here. The two date
 * checks leave reading the date to ProfileFieldRules and add only the comparison with today or
 * with the arrival.
 */
#include "trip_field_rules.h"

#include "features/profiles/country_completer.h"
#include "features/profiles/profile_field_rules.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace TripFieldRules {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("TripFieldRules", text);
}

} // namespace

std::optional<QString> flightNumber(const QString &text)
{
    // Only this local copy is trimmed and put in capitals, so "tg931 " passes as TG931 while the
    // caller's text stays as typed.
    const QString t = text.trimmed().toUpper();
    if (t.isEmpty())
        return std::nullopt;
    static const QRegularExpression shape(QStringLiteral(R"(^[A-Z0-9]{2}[A-Z]? ?[0-9]{1,4}[A-Z]?$)"));
    if (shape.match(t).hasMatch())
        return std::nullopt;
    return tr("A flight number such as TG 931");
}

std::optional<QString> countryCode(const QString &text)
{
    const QString code = text.trimmed().toUpper();
    if (code.isEmpty() || CountryCompleter::isKnownCode(code))
        return std::nullopt;
    return tr("A country code such as THA, or its name");
}

std::optional<QString> arrival(const QString &text, QDate today)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    if (const auto problem = ProfileFieldRules::date(text, false))
        return problem;
    // Yesterday still passes: when today is 10 May, 9 May is fine and 8 May is refused. Reading
    // the date without a test relies on date() having accepted the text above.
    if (*ProfileFieldRules::parseDate(text) < today.addDays(-1))
        return tr("The arrival is in the past");
    return std::nullopt;
}

std::optional<QString> departure(const QString &text, const QString &arrivalText)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    if (const auto problem = ProfileFieldRules::date(text, false))
        return problem;
    const auto arrives = ProfileFieldRules::parseDate(arrivalText);
    // An arrival that cannot be read skips the comparison and is left to arrival() to report.
    // Leaving on the day of arrival is fine.
    if (arrives && *ProfileFieldRules::parseDate(text) < *arrives)
        return tr("The departure comes before the arrival");
    return std::nullopt;
}

} // namespace TripFieldRules
