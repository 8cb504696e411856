/*
 * Turns a passport profile into the rows that fill the EVUS form, each with a key, a value and the
 * CSS selectors that can find its field. The ISO birth date is split into three list values: the
 * day loses its leading zero, the month becomes an English name, the year stays as written. Day
 * and month both pass through one strict number parser, so text that is no number gives an empty
 * value rather than a wrong entry.
 */
#include "evus_mapping.h"

#include <QRegularExpression>

#include <optional>

namespace {
// A whole decimal number with an optional sign and nothing around it.
std::optional<qlonglong> parseDecimal(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    // The pattern comes first because toLongLong() alone ignores blanks around a number: " 7" is
    // refused here.
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok, 10);
    // Digits alone do not make it valid: a number too long for 64 bits passes the pattern and
    // fails here.
    if (!ok)
        return std::nullopt;
    return n;
}
} // namespace

QString EvusFieldMapping::monthName(const QString &number)
{
    static const QStringList names = {
        QStringLiteral("January"),
        QStringLiteral("February"),
        QStringLiteral("March"),
        QStringLiteral("April"),
        QStringLiteral("May"),
        QStringLiteral("June"),
        QStringLiteral("July"),
        QStringLiteral("August"),
        QStringLiteral("September"),
        QStringLiteral("October"),
        QStringLiteral("November"),
        QStringLiteral("December"),
    };
    const auto n = parseDecimal(number);
    // Checked while still 64 bits wide, before the cast to int below. "05" parses to 5 and reads
    // names[4], "May"; "0", "13" and "" give empty text.
    if (!n || *n < 1 || *n > 12)
        return QString();
    return names.at(int(*n - 1));
}

FieldRows EvusFieldMapping::rows(const PassportProfile &p)
{
    const QStringList date = p.dateOfBirthIso.split(QLatin1Char('-'));
    QString day, month, year;
    // "1990-05-07" gives "7", "May" and "1990". Any other number of parts leaves all three empty,
    // and their rows are still returned.
    if (date.size() == 3) {
        // The form's lists show "7", not "07", and month names.
        if (const auto d = parseDecimal(date[2]))
            day = QString::number(*d);
        month = monthName(date[1]);
        year = date[0];
    }
    const auto row = [](const char *key, const QString &value, QStringList selectors) {
        return FieldRow {.key = QString::fromLatin1(key), .value = value, .selectors = std::move(selectors)};
    };
    // The visa answer is a fixed "Yes" that reads nothing from the profile; the other rows follow
    // it.
    return {
        row("surname", p.surname, {R"(input[aria-label*="Surname" i])", R"(input[name*="surname" i])"}),
        row("givenName", p.givenName, {R"(input[aria-label*="First" i])", R"(input[name*="givenName" i])"}),
        row("birthDay", day, {R"(select[aria-label="Day" i])", R"(select[name*="day" i])"}),
        row("birthMonth", month, {R"(select[aria-label="Month" i])", R"(select[name*="month" i])"}),
        row("birthYear", year, {R"(select[aria-label="Year" i])", R"(select[name*="year" i])"}),
        row("hasVisa", QStringLiteral("Yes"), {R"(select[aria-label*="10 year" i])"}),
    };
}
