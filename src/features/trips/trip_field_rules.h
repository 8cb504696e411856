#pragma once

#include <QDate>
#include <QString>

#include <optional>

// What the trip editor accepts in its fields: each check answers the message to show beside the
// field, or none when the text is fine. Empty optional fields are fine.
namespace TripFieldRules {

// A flight number as airlines print it: the two-character airline code, an optional third letter,
// then one to four digits and maybe a letter ("TG 931", "FD3011", "3K 521").
std::optional<QString> flightNumber(const QString &text);
// A country code of the country table, or empty.
std::optional<QString> countryCode(const QString &text);
// The arrival: a real date, not more than a day in the past.
std::optional<QString> arrival(const QString &text, QDate today = QDate::currentDate());
// The departure: a real date, not before the arrival.
std::optional<QString> departure(const QString &text, const QString &arrivalText);

} // namespace TripFieldRules
