/*
 * Turns a passport profile into the data for filling the TM30 form: the text for each field, the
 * accepted choices for two of them, and the CSS selectors that locate the fields in the page. The
 * three tables are joined by the field key, so a key such as "dobDay" must be spelt the same in
 * each table that has it. Values and choices are built anew for each profile, while the selectors
 * are shared by all callers.
 */
#include "tm30_mapping.h"

#include "choices.h"

// A field the profile cannot supply keeps its row with empty text, so the set of keys is the same
// for every profile.
FieldValues Tm30FieldMapping::values(const PassportProfile &p)
{
    // "1990-05-17" splits into "1990", "05" and "17", giving day 17, month 05 and year 1990 with
    // leading zeros kept.
    const QStringList date = p.dateOfBirthIso.split(QLatin1Char('-'));
    // Guards the indexing below: an empty date splits into one empty part, so all three date
    // fields become empty. Only the number of parts is checked, not that they are numbers.
    const bool dateOk = date.size() == 3;
    return {
        {QStringLiteral("passportNo"), p.passportNo},
        {QStringLiteral("firstName"), p.givenName},
        {QStringLiteral("middleName"), p.middleName.value_or(QString())},
        {QStringLiteral("lastName"), p.surname},
        {QStringLiteral("dobDay"), dateOk ? date[2] : QString()},
        {QStringLiteral("dobMonth"), dateOk ? date[1] : QString()},
        {QStringLiteral("dobYear"), dateOk ? date[0] : QString()},
        {QStringLiteral("nationality"), p.nationality},
        {QStringLiteral("gender"), p.sex},
        // Only the profile's own phone: numbers captured on the arrival card are not used here.
        {QStringLiteral("phone"), p.phone.value_or(QString())},
    };
}

// The keys must match those in values(), since both describe the same field.
FieldChoices Tm30FieldMapping::choices(const PassportProfile &p)
{
    return {
        {QStringLiteral("nationality"), Choices::country(p.nationality)},
        {QStringLiteral("gender"), Choices::sex(p.sex)},
    };
}

// The table is built on the first call and lives until the program ends, so callers may hold the
// reference.
const FieldLists &Tm30FieldMapping::selectors()
{
    // Every key from values() needs a row here. The lists start with the form's own name and id
    // and go on to broader matches on placeholder or label; the "i" flag makes those ignore letter
    // case. The page's names can differ from our keys: "dobDay" is found as "birthDay".
    static const FieldLists table = {
        {QStringLiteral("passportNo"),
            {R"(input[name="passportNo"])", R"(#passportNo)", R"(input[placeholder*="Passport" i])",
                R"(input[aria-label*="Passport" i])"}},
        {QStringLiteral("firstName"),
            {R"(input[name="firstName"])", R"(#firstName)", R"(input[placeholder*="First" i])",
                R"(input[aria-label*="First" i])"}},
        {QStringLiteral("middleName"),
            {R"(input[name="middleName"])", R"(#middleName)", R"(input[placeholder*="Middle" i])",
                R"(input[aria-label*="Middle" i])"}},
        {QStringLiteral("lastName"),
            {R"(input[name="lastName"])", R"(#lastName)", R"(input[placeholder*="Last" i])",
                R"(input[aria-label*="Last" i])"}},
        {QStringLiteral("dobDay"), {R"(input[name="birthDay"])", R"(#birthDay)"}},
        {QStringLiteral("dobMonth"), {R"(input[name="birthMonth"])", R"(#birthMonth)"}},
        {QStringLiteral("dobYear"), {R"(input[name="birthYear"])", R"(#birthYear)"}},
        {QStringLiteral("nationality"),
            {R"(select[name="nationality"])", R"(#nationality)", R"(input[placeholder*="Nationality" i])",
                R"(input[aria-label*="Nationality" i])", R"([role="combobox"][aria-label*="Nationality" i])",
                // Angular Material's select: a host element named by its form control only.
                R"([formcontrolname="nationality" i])"}},
        {QStringLiteral("gender"),
            {R"(select[name="gender"])", R"(#gender)", R"(input[placeholder*="Gender" i])",
                R"([role="combobox"][aria-label*="Gender" i])", R"([formcontrolname="gender" i])"}},
        {QStringLiteral("phone"),
            {R"(input[name="phone"])", R"(#phone)", R"(input[type="tel"])",
                R"(input[placeholder*="Phone" i])", R"(input[aria-label*="Phone" i])"}},
    };
    return table;
}
