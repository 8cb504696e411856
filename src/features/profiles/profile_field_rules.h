#pragma once

#include <QDate>
#include <QString>

#include <optional>

// What the profile editor accepts in each field. Each check takes the text as typed and answers
// the message to show beside the field, or none when the text is fine. Empty texts of optional
// fields are fine; required ones answer requiredMessage(). Messages are in the interface's language.
namespace ProfileFieldRules {

// "Required"
QString requiredMessage();

std::optional<QString> passportNumber(const QString &text);
std::optional<QString> countryCode(const QString &text);
std::optional<QString> requiredText(const QString &text);
// A real calendar date written YYYY-MM-DD.
std::optional<QString> date(const QString &text, bool required);
std::optional<QString> email(const QString &text);
std::optional<QString> phone(const QString &text);
std::optional<QString> phoneCountryCode(const QString &text);

// The date a text YYYY-MM-DD names, or none.
std::optional<QDate> parseDate(const QString &text);

// The stored forms: upper-cased and trimmed; digits of a phone number; the code without "+".
QString normalisedCode(const QString &text);
QString phoneDigits(const QString &text);

} // namespace ProfileFieldRules
