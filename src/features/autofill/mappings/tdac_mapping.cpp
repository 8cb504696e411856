/*
 * Maps a passport profile onto the fields of the TDAC form. values() gives the text for each
 * field, choices() the options that may stand for it in a list, and selectors() and labels() the
 * ways to find the field on the page. All four are linked by the field keys alone, so a renamed
 * key has to change wherever it occurs. phone() splits the number beforehand, since the form takes
 * calling code and number separately.
 */
#include "tdac_mapping.h"

#include "choices.h"
#include "features/autofill/countries.h"

namespace {

// The calling code the traveller keeps in the profile, when the profile has one.
// When PassportProfile gains its phoneCountryCode member, this becomes
//     return p.phoneCountryCode;
std::optional<QString> profileCallingCode(const PassportProfile &p)
{
    return p.phoneCountryCode;
}

// Letters, spaces and signs are dropped, so the result is empty for a text such as "THA". phone()
// relies on that to tell a calling code from a country.
QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits.append(c);
    }
    return digits;
}

} // namespace

// The calling code comes from the first source that has one: the number itself, then the code kept
// in the profile, then the issuing country. Only the first case rewrites the number; in the others
// it is returned as written, apart from the trimming. A blank number does not end the search, so a
// code can be returned without a number.
TdacFieldMapping::Phone TdacFieldMapping::phone(const PassportProfile &p)
{
    // The most recently captured number wins (numbers typed on the form are appended).
    const QString number
        = (p.phoneNumbers.isEmpty() ? p.phone.value_or(QString()) : p.phoneNumbers.last()).trimmed();
    // "+66 81 234 5678": the code goes into its own field, the rest into the number field.
    if (const QString code = Countries::callingCodeOfNumber(number); !code.isEmpty()) {
        const QString digits = digitsOf(number);
        // Counted in digits, since the "+" is already gone from them. For "+66 81 234 5678" that
        // is 0 + 2, leaving "812345678"; for "0066 81 234 5678" it is 2 + 2, which leaves the
        // same.
        const qsizetype prefix = (number.startsWith(QLatin1Char('+')) ? 0 : 2) + code.size();
        return {code, digits.mid(prefix)};
    }
    // Reached only when the number carries no code of its own, so a kept code never overrides one
    // the traveller wrote in the number. A blank entry counts as none.
    if (const std::optional<QString> own = profileCallingCode(p); own && !own->trimmed().isEmpty()) {
        // Kept as digits ("+66", "66") or as a country ("THA", "TH").
        const QString digits = digitsOf(*own);
        // Digits are tried before the country lookup: "+66" gives "66" at once, while "THA" has no
        // digits and goes on to the table. A text that is neither falls through to the issuing
        // country.
        if (!digits.isEmpty())
            return {digits, number};
        if (const Country *c = Countries::find(*own))
            return {c->callingCode, number};
    }
    // The last resort; an unknown issuing country leaves the calling code empty and still returns
    // the number.
    const Country *issuer = Countries::find(p.issuingCountry);
    return {issuer ? issuer->callingCode : QString(), number};
}

FieldValues TdacFieldMapping::values(const PassportProfile &p)
{
    // Date parts are passed on as written: the form has separate year, month and day inputs.
    const QStringList date = p.dateOfBirthIso.split(QLatin1Char('-'));
    // Guards the three index reads below: a date without exactly three parts gives empty year,
    // month and day. "1990-07-05" gives "1990", "07" and "05", with the leading zeros kept.
    const bool dateOk = date.size() == 3;
    const Phone tel = phone(p);
    // The middle name is read from its optional only after the blank test, which also covers an
    // unset one, so the dereference never meets an empty optional. For the province, the place of
    // birth steps in only when the place of issue is unset; a place of issue that is set is used
    // even if its text is empty.
    return {
        {QStringLiteral("familyName"), p.surname},
        {QStringLiteral("firstName"), p.givenName},
        // The form requires the field and asks for "-" when there is none.
        {QStringLiteral("middleName"),
            p.middleName.value_or(QString()).trimmed().isEmpty() ? QStringLiteral("-") : *p.middleName},
        {QStringLiteral("passportNo"), p.passportNo},
        // Both countries take the issuing state: the form's lists are keyed by the passport's country.
        {QStringLiteral("nationality"), p.issuingCountry},
        {QStringLiteral("birthYear"), dateOk ? date[0] : QString()},
        {QStringLiteral("birthMonth"), dateOk ? date[1] : QString()},
        {QStringLiteral("birthDay"), dateOk ? date[2] : QString()},
        {QStringLiteral("gender"), p.sex},
        {QStringLiteral("residenceCountry"), p.issuingCountry},
        {QStringLiteral("province"), p.placeOfIssue.value_or(p.placeOfBirth.value_or(QString()))},
        // Typed without "+": the form shows it in front of the field.
        {QStringLiteral("countryCode"), tel.callingCode},
        {QStringLiteral("phoneNo"), tel.number},
    };
}

FieldChoices TdacFieldMapping::choices(const PassportProfile &p)
{
    // The same expression as in values(), so that the typed province and the option looked for are
    // one text. A change to the fallback belongs in both places.
    const QString province = p.placeOfIssue.value_or(p.placeOfBirth.value_or(QString()));
    // Both countries are built from the issuing state, matching values(). The sex goes through
    // Choices::sex(), so "F" also brings "Female" and "Woman", and unreadable text ends up among
    // the unspecified options. The remaining fields have no entry and exist only as plain values.
    return {
        {QStringLiteral("nationality"), Choices::country(p.issuingCountry)},
        {QStringLiteral("residenceCountry"), Choices::country(p.issuingCountry)},
        {QStringLiteral("province"), Choices::literal(province)},
        {QStringLiteral("gender"), Choices::sex(p.sex)},
    };
}

const FieldLists &TdacFieldMapping::selectors()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid. Most
    // selectors look for a word anywhere in an attribute and ignore case through the "i" flag. The
    // date placeholders have neither: "yyyy", "mm" and "dd" must match whole and in lower case.
    static const FieldLists table = {
        {QStringLiteral("familyName"),
            {R"(input[name*="family" i])", R"(input[id*="family" i])",
                R"(input[placeholder*="Family Name" i])", R"(input[autocomplete="family-name"])"}},
        {QStringLiteral("firstName"),
            {R"(input[name*="first" i])", R"(input[name*="given" i])", R"(input[id*="first" i])",
                R"(input[id*="given" i])", R"(input[placeholder*="First Name" i])",
                R"(input[placeholder*="Given Name" i])", R"(input[autocomplete="given-name"])"}},
        {QStringLiteral("middleName"),
            {R"(input[name*="middle" i])", R"(input[name*="other" i])", R"(input[id*="middle" i])",
                R"(input[id*="other" i])", R"(input[placeholder*="Middle Name" i])",
                R"(input[placeholder*="Other Name" i])", R"(input[autocomplete="additional-name"])",
                // The form's own hint in the middle-name field: "Enter - if none."
                R"(input[placeholder*="if none" i])"}},
        {QStringLiteral("passportNo"),
            {R"(input[name*="passport" i])", R"(input[placeholder*="Passport" i])",
                R"(input[id*="passport" i])"}},
        {QStringLiteral("nationality"),
            {R"(input[name*="national" i])", R"([role="combobox"][aria-label*="national" i])"}},
        {QStringLiteral("birthYear"), {R"(input[placeholder="yyyy"])", R"(input[name*="year" i])"}},
        {QStringLiteral("birthMonth"), {R"(input[placeholder="mm"])", R"(input[name*="month" i])"}},
        {QStringLiteral("birthDay"), {R"(input[placeholder="dd"])", R"(input[name*="day" i])"}},
        {QStringLiteral("countryCode"),
            {R"(input[formcontrolname*="countrycode" i])", R"(input[name*="countrycode" i])",
                R"(input[id*="countrycode" i])", R"(input[aria-label*="Country Code" i])",
                R"(input[placeholder*="Country Code" i])"}},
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
    // The wording is what the form shows beside a field, under the same keys as in selectors().
    // The three birth fields share "Date of Birth", so that label alone cannot tell year, month
    // and day apart; the second label of each can.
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
