#include "tm30_mapping.h"

#include "choices.h"
#include "trip_choices.h"

#include <QDate>

FieldRows Tm30FieldMapping::rows(const PassportProfile &p, const std::optional<Trip> &trip)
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
    FieldRows rows {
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
    if (!trip)
        return rows;
    const Trip &t = *trip;
    const auto tripRow = [&](const char *key, const QString &value, QStringList selectors,
                             std::optional<FieldChoice> choice = std::nullopt, const char *dependsOn = "") {
        FieldRow r = row(key, value, std::move(selectors), std::move(choice));
        r.part = FieldRow::Part::trip;
        r.control = r.choice ? FieldRow::Control::list : FieldRow::Control::text;
        r.dependsOn = QString::fromLatin1(dependsOn);
        return r;
    };
    const QDate arrival = QDate::fromString(t.arrivalDate.value_or(QString()), Qt::ISODate);
    const QString province = t.province.value_or(t.city.value_or(QString()));
    rows += {
        tripRow("arrivalDate", arrival.isValid() ? arrival.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
            {R"([formcontrolname="arrivalDate" i])", R"(input[name="arrivalDate"])",
                R"(input[aria-label*="Date of arrival" i])"}),
        tripRow("address", t.address.value_or(QString()),
            {R"([formcontrolname="addressNo" i])", R"(textarea[name="address"])", R"(input[name="address"])",
                R"([aria-label*="Address" i])"}),
        tripRow("province", province,
            {R"([formcontrolname="addressProvince" i])", R"(select[name="province"])",
                R"([role="combobox"][aria-label*="Province" i])"},
            TripChoices::place(province)),
        tripRow("district", t.district.value_or(QString()),
            {R"([formcontrolname="addressDistrict" i])", R"(select[name="district"])",
                R"([role="combobox"][aria-label*="District" i]:not([aria-label*="Sub" i]))"},
            TripChoices::place(t.district.value_or(QString())), "province"),
        tripRow("subDistrict", t.subDistrict.value_or(QString()),
            {R"([formcontrolname="addressSubDistrict" i])", R"(select[name="subDistrict"])",
                R"([role="combobox"][aria-label*="Sub-district" i])"},
            TripChoices::place(t.subDistrict.value_or(QString())), "district"),
        tripRow("postcode", t.postcode.value_or(QString()),
            {R"([formcontrolname="postCode" i])", R"(input[name="postcode"])",
                R"(input[aria-label*="Post" i])"}),
    };
    return rows;
}
