#include "tm30_mapping.h"

#include "choices.h"

FieldRows Tm30FieldMapping::rows(const PassportProfile &p)
{
    const QStringList date = p.dateOfBirthIso.split(QLatin1Char('-'));
    const bool dateOk = date.size() == 3;
    const auto row = [](const char *key, const QString &value, QStringList selectors,
                         std::optional<FieldChoice> choice = std::nullopt) {
        return FieldRow {.key = QString::fromLatin1(key),
            .value = value,
            .selectors = std::move(selectors),
            .choice = std::move(choice),
            .required = false};
    };
    return {
        row("passportNo", p.passportNo,
            {R"(input[name="passportNo"])", R"(#passportNo)", R"(input[placeholder*="Passport" i])",
                R"(input[aria-label*="Passport" i])"}),
        row("firstName", p.givenName,
            {R"(input[name="firstName"])", R"(#firstName)", R"(input[placeholder*="First" i])",
                R"(input[aria-label*="First" i])"}),
        row("middleName", p.middleName.value_or(QString()),
            {R"(input[name="middleName"])", R"(#middleName)", R"(input[placeholder*="Middle" i])",
                R"(input[aria-label*="Middle" i])"}),
        row("lastName", p.surname,
            {R"(input[name="lastName"])", R"(#lastName)", R"(input[placeholder*="Last" i])",
                R"(input[aria-label*="Last" i])"}),
        row("dobDay", dateOk ? date[2] : QString(), {R"(input[name="birthDay"])", R"(#birthDay)"}),
        row("dobMonth", dateOk ? date[1] : QString(), {R"(input[name="birthMonth"])", R"(#birthMonth)"}),
        row("dobYear", dateOk ? date[0] : QString(), {R"(input[name="birthYear"])", R"(#birthYear)"}),
        row("nationality", p.nationality,
            {R"(select[name="nationality"])", R"(#nationality)", R"(input[placeholder*="Nationality" i])",
                R"(input[aria-label*="Nationality" i])", R"([role="combobox"][aria-label*="Nationality" i])",
                // Angular Material's select: a host element named by its form control only.
                R"([formcontrolname="nationality" i])"},
            Choices::country(p.nationality)),
        row("gender", p.sex,
            {R"(select[name="gender"])", R"(#gender)", R"(input[placeholder*="Gender" i])",
                R"([role="combobox"][aria-label*="Gender" i])", R"([formcontrolname="gender" i])"},
            Choices::sex(p.sex)),
        // Only the profile's own phone: numbers captured on the arrival card are not used here.
        row("phone", p.phone.value_or(QString()),
            {R"(input[name="phone"])", R"(#phone)", R"(input[type="tel"])",
                R"(input[placeholder*="Phone" i])", R"(input[aria-label*="Phone" i])"}),
    };
}
