#include "tdac_mapping.h"

FieldValues TdacFieldMapping::values(const PassportProfile &p)
{
    // Date parts are passed on as written: the form has separate year, month and day inputs.
    const QStringList date = p.dateOfBirthIso.split(QLatin1Char('-'));
    const bool dateOk = date.size() == 3;
    // The most recently captured number wins (numbers typed on the form are appended).
    const QString phone = p.phoneNumbers.isEmpty() ? p.phone.value_or(QString()) : p.phoneNumbers.last();
    return {
        {QStringLiteral("familyName"), p.surname},
        {QStringLiteral("firstName"), p.givenName},
        {QStringLiteral("middleName"), p.middleName.value_or(QString())},
        {QStringLiteral("passportNo"), p.passportNo},
        // Both countries take the issuing state: the form's lists are keyed by the passport's country.
        {QStringLiteral("nationality"), p.issuingCountry},
        {QStringLiteral("birthYear"), dateOk ? date[0] : QString()},
        {QStringLiteral("birthMonth"), dateOk ? date[1] : QString()},
        {QStringLiteral("birthDay"), dateOk ? date[2] : QString()},
        {QStringLiteral("gender"), p.sex},
        {QStringLiteral("residenceCountry"), p.issuingCountry},
        {QStringLiteral("province"), p.placeOfIssue.value_or(p.placeOfBirth.value_or(QString()))},
        {QStringLiteral("phoneNo"), phone.trimmed()},
    };
}

const FieldLists &TdacFieldMapping::selectors()
{
    static const FieldLists table = {
        {QStringLiteral("familyName"),
            {R"(input[name*="family" i])", R"(input[id*="family" i])",
                R"(input[placeholder*='Enter - if none.' i])", R"(input[placeholder*="Family Name" i])",
                R"(input[autocomplete="family-name"])"}},
        {QStringLiteral("firstName"),
            {R"(input[name*="first" i])", R"(input[name*="given" i])", R"(input[id*="first" i])",
                R"(input[id*="given" i])", R"(input[placeholder*="First Name" i])",
                R"(input[placeholder*="Given Name" i])", R"(input[autocomplete="given-name"])"}},
        {QStringLiteral("middleName"),
            {R"(input[name*="middle" i])", R"(input[name*="other" i])", R"(input[id*="middle" i])",
                R"(input[id*="other" i])", R"(input[placeholder*="Middle Name" i])",
                R"(input[placeholder*="Other Name" i])", R"(input[autocomplete="additional-name"])"}},
        {QStringLiteral("passportNo"),
            {R"(input[name*="passport" i])", R"(input[placeholder*="Passport" i])",
                R"(input[id*="passport" i])"}},
        {QStringLiteral("nationality"),
            {R"(input[name*="national" i])", R"([role="combobox"][aria-label*="national" i])"}},
        {QStringLiteral("birthYear"), {R"(input[placeholder="yyyy"])", R"(input[name*="year" i])"}},
        {QStringLiteral("birthMonth"), {R"(input[placeholder="mm"])", R"(input[name*="month" i])"}},
        {QStringLiteral("birthDay"), {R"(input[placeholder="dd"])", R"(input[name*="day" i])"}},
        {QStringLiteral("phoneNo"), {R"(input[name*="phone" i])", R"(input[placeholder*="Phone" i])"}},
        {QStringLiteral("residenceCountry"),
            {R"(input[name*="country" i])", R"(input[placeholder*="Country" i])"}},
        {QStringLiteral("province"),
            {R"(input[id*="mat-input-27" i])", R"(input[placeholder*="Select or enter" i])",
                R"([sit-validate-input="cityRes"] input)"}},
    };
    return table;
}

const FieldLists &TdacFieldMapping::labels()
{
    static const FieldLists table = {
        {QStringLiteral("familyName"), {QStringLiteral("Family Name")}},
        {QStringLiteral("firstName"), {QStringLiteral("First Name"), QStringLiteral("Given Name")}},
        {QStringLiteral("middleName"), {QStringLiteral("Middle Name"), QStringLiteral("Other Name")}},
        {QStringLiteral("passportNo"), {QStringLiteral("Passport No."), QStringLiteral("Passport Number")}},
        {QStringLiteral("nationality"),
            {QStringLiteral("Nationality/Citizenship"), QStringLiteral("Nationality")}},
        {QStringLiteral("birthYear"), {QStringLiteral("Date of Birth"), QStringLiteral("Year of Birth")}},
        {QStringLiteral("birthMonth"), {QStringLiteral("Date of Birth"), QStringLiteral("Month of Birth")}},
        {QStringLiteral("birthDay"), {QStringLiteral("Date of Birth"), QStringLiteral("Day of Birth")}},
        {QStringLiteral("residenceCountry"), {QStringLiteral("Country/Territory of Residence")}},
        {QStringLiteral("province"), {QStringLiteral("Province"), QStringLiteral("State")}},
        {QStringLiteral("phoneNo"), {QStringLiteral("Phone No.")}},
    };
    return table;
}
