/*
 * Builds the rows that fill an arrival form from a passport profile and, when there is one, a
 * trip. rows() makes the traveller's own fields, with the phone split by phone(), and appends what
 * tripRows() makes of the trip. A row carries a value and several ways to find its field, such as
 * selectors, labels, a container and words, so that one can serve where another finds nothing.
 * Trip rows can also name the row they depend on, as some lists get their options only after
 * another is chosen. groupCard() describes the card and the add button of a further traveller.
 */
#include "tdac_mapping.h"

#include "choices.h"
#include "features/autofill/countries.h"
#include "trip_choices.h"

#include <QDate>

namespace {

// The calling code the traveller keeps in the profile, when the profile has one.
// When PassportProfile gains its phoneCountryCode member, this becomes
//     return p.phoneCountryCode;
std::optional<QString> profileCallingCode(const PassportProfile &p)
{
    return p.phoneCountryCode;
}

// Both the number and the profile's calling code go through this, so "+66" and "66" end up the
// same.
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

// The calling code comes from the first source that has one: the number itself, the code kept in
// the profile, then the issuing country. Only the first case takes anything off the number; in the
// others it is passed on as kept, with just the blanks at its ends removed.
TdacFieldMapping::Phone TdacFieldMapping::phone(const PassportProfile &p)
{
    // The most recently captured number wins (numbers typed on the form are appended).
    const QString number
        = (p.phoneNumbers.isEmpty() ? p.phone.value_or(QString()) : p.phoneNumbers.last()).trimmed();
    // "+66 81 234 5678": the code goes into its own field, the rest into the number field.
    if (const QString code = Countries::callingCodeOfNumber(number); !code.isEmpty()) {
        const QString digits = digitsOf(number);
        // "+66 81 234 5678" becomes "66812345678", and skipping the 2 digits of the code leaves
        // "812345678". A number without the "+" has "00" in front of the code, so "0066812345678"
        // skips 4.
        const qsizetype prefix = (number.startsWith(QLatin1Char('+')) ? 0 : 2) + code.size();
        return {code, digits.mid(prefix)};
    }
    // A code of blanks counts as none, and the issuing country decides.
    if (const std::optional<QString> own = profileCallingCode(p); own && !own->trimmed().isEmpty()) {
        // Kept as digits ("+66", "66") or as a country ("THA", "TH").
        const QString digits = digitsOf(*own);
        // "+66" gives "66" at once. "THA" holds no digit, so it is looked up as a country; if the
        // table does not know it either, the issuing country is used.
        if (!digits.isEmpty())
            return {digits, number};
        if (const Country *c = Countries::find(*own))
            return {c->callingCode, number};
    }
    const Country *issuer = Countries::find(p.issuingCountry);
    return {issuer ? issuer->callingCode : QString(), number};
}

FieldRows TdacFieldMapping::rows(const PassportProfile &p, const std::optional<Trip> &trip)
{
    // Date parts are passed on as written: the form has separate year, month and day inputs.
    const QStringList date = p.dateOfBirthIso.split(QLatin1Char('-'));
    // Guards the indexes 0 to 2 read in datePart below. With any other number of parts the three
    // birth date rows stay in the list with empty values.
    const bool dateOk = date.size() == 3;
    // Split once for both phone rows: the code field and the number field must come from the same
    // split, or the code would be entered twice or lost.
    const Phone tel = phone(p);
    // The place of birth stands in only when the place of issue is unset; with neither, the value
    // is empty.
    const QString province = p.placeOfIssue.value_or(p.placeOfBirth.value_or(QString()));
    // The form's middle-name hint, "Enter - if none.", would take the family and first names'
    // proximity searches: those keep away from the middle name's field.
    const QStringList middleLabels {QStringLiteral("Middle Name"), QStringLiteral("Other Name")};

    // Value and choice are made from the same code and have to change together: the choice holds
    // the ways the list may write that value.
    FieldRow residence {.key = QStringLiteral("residenceCountry"),
        // Both countries take the issuing state: the form's lists are keyed by the passport's country.
        .value = p.issuingCountry,
        .control = FieldRow::Control::list,
        .selectors = {R"(input[name*="country" i])", R"(input[placeholder*="Country" i])"},
        .labels = {QStringLiteral("Country/Territory of Residence")},
        .choice = Choices::country(p.issuingCountry),
        .container = QStringLiteral("countryResDesc"),
        .nearLabels = {QStringLiteral("Country/Territory of Residence")},
        .words = {QStringLiteral("residence"), QStringLiteral("country")}};
    // The "*=" selectors match a part of the attribute and the "i" ignores case, so "family" also
    // finds "FamilyName" or "txtFamily".
    FieldRow family {.key = QStringLiteral("familyName"),
        .value = p.surname,
        .selectors = {R"(input[name*="family" i])", R"(input[id*="family" i])",
            R"(input[placeholder*="Family Name" i])", R"(input[autocomplete="family-name"])"},
        .labels = {QStringLiteral("Family Name")},
        .container = QStringLiteral("familyName"),
        .nearLabels = {QStringLiteral("Family Name")},
        .words = {QStringLiteral("family"), QStringLiteral("surname"), QStringLiteral("last")}};
    // Holds the given name alone. The middle name has a row of its own and would otherwise appear
    // twice on the form.
    FieldRow first {.key = QStringLiteral("firstName"),
        .value = p.givenName,
        .selectors = {R"(input[name*="first" i])", R"(input[name*="given" i])", R"(input[id*="first" i])",
            R"(input[id*="given" i])", R"(input[placeholder*="First Name" i])",
            R"(input[placeholder*="Given Name" i])", R"(input[autocomplete="given-name"])"},
        .labels = {QStringLiteral("First Name"), QStringLiteral("Given Name")},
        .container = QStringLiteral("firstName"),
        .exactNearLabels = {QStringLiteral("First Name"), QStringLiteral("Given Name")},
        .nearLabels = {QStringLiteral("First Name"), QStringLiteral("Given Name")},
        .notNearLabels = middleLabels,
        .words = {QStringLiteral("first"), QStringLiteral("given")}};
    // A middle name of blanks counts as none and gives "-". The member is dereferenced only when
    // it holds some text, since an unset one takes the "-" branch.
    FieldRow middle {.key = QStringLiteral("middleName"),
        // The form requires the field and asks for "-" when there is none.
        .value = p.middleName.value_or(QString()).trimmed().isEmpty() ? QStringLiteral("-") : *p.middleName,
        .selectors = {R"(input[name*="middle" i])", R"(input[name*="other" i])", R"(input[id*="middle" i])",
            R"(input[id*="other" i])", R"(input[placeholder*="Middle Name" i])",
            R"(input[placeholder*="Other Name" i])", R"(input[autocomplete="additional-name"])",
            R"(input[placeholder*="if none" i])"},
        .labels = middleLabels,
        .container = QStringLiteral("middleName"),
        .nearLabels = middleLabels,
        .words = {QStringLiteral("middle")}};
    // The search near the passport label keeps away from the middle name's field too, so the
    // number cannot end up there.
    FieldRow passport {.key = QStringLiteral("passportNo"),
        .value = p.passportNo,
        .selectors = {R"(input[name*="passport" i])", R"(input[placeholder*="Passport" i])",
            R"(input[id*="passport" i])"},
        .labels = {QStringLiteral("Passport No."), QStringLiteral("Passport Number")},
        .container = QStringLiteral("passportNo"),
        .nearLabels = {QStringLiteral("Passport No")},
        .notNearLabels = {QStringLiteral("Middle Name")},
        .words = {QStringLiteral("passport")}};
    // The part is an index into the ISO date: 0 is the year, 1 the month, 2 the day. "1990-05-07"
    // gives "1990", "05" and "07", leading zeros kept. The placeholder has to match as a whole,
    // while the name may just contain the word.
    const auto datePart
        = [&](const char *key, int part, const char *placeholder, const char *name, const QString &label) {
              return FieldRow {.key = QString::fromLatin1(key),
                  .value = dateOk ? date[part] : QString(),
                  .selectors = {QStringLiteral("input[placeholder=\"%1\"]").arg(QLatin1String(placeholder)),
                      QStringLiteral("input[name*=\"%1\" i]").arg(QLatin1String(name))},
                  .labels = {QStringLiteral("Date of Birth"), label}};
          };
    FieldRow gender {.key = QStringLiteral("gender"),
        .value = p.sex,
        .control = FieldRow::Control::radios,
        .choice = Choices::sex(p.sex),
        // The radios of the gender question only: another question's "U" or "M" is never clicked.
        .container = QStringLiteral("gender"),
        .words = {QStringLiteral("gender"), QStringLiteral("sex")},
        .logAs = [&] {
            // The log gets a word from the same reading of the sex that Choices offers, so "F" and
            // "woman" are both logged as "female". The unspecified case leaves the switch and
            // takes the return below it, which also gives the lambda a result on every path.
            switch (Choices::sexOf(p.sex)) {
            case Choices::Sex::female:
                return QStringLiteral("female");
            case Choices::Sex::male:
                return QStringLiteral("male");
            case Choices::Sex::unspecified:
                break;
            }
            return QStringLiteral("unspecified");
        }()};
    FieldRow code {.key = QStringLiteral("countryCode"),
        // Typed without "+": the form shows it in front of the field.
        .value = tel.callingCode,
        .selectors = {R"(input[formcontrolname*="countrycode" i])", R"(input[name*="countrycode" i])",
            R"(input[id*="countrycode" i])", R"(input[aria-label*="Country Code" i])",
            R"(input[placeholder*="Country Code" i])"},
        // Only the field its label names: the nearest one is as likely the number itself.
        .ownLabels = {QStringLiteral("Country Code"), QStringLiteral("Phone Code")},
        .words = {QStringLiteral("countrycode"), QStringLiteral("country code"), QStringLiteral("phonecode"),
            QStringLiteral("dialcode"), QStringLiteral("callingcode")}};
    // This is the number without its calling code when phone() could split it, else the number as
    // the traveller keeps it.
    FieldRow phoneNo {.key = QStringLiteral("phoneNo"),
        .value = tel.number,
        .selectors = {R"(input[name*="phone" i])", R"(input[placeholder*="Phone" i])"},
        .labels = {QStringLiteral("Phone No.")},
        .words = {QStringLiteral("phone"), QStringLiteral("mobile"), QStringLiteral("tel")}};
    FieldRow nationality {.key = QStringLiteral("nationality"),
        .value = p.issuingCountry,
        .control = FieldRow::Control::list,
        .selectors = {R"(input[name*="national" i])", R"([role="combobox"][aria-label*="national" i])"},
        .labels = {QStringLiteral("Nationality/Citizenship"), QStringLiteral("Nationality")},
        .choice = Choices::country(p.issuingCountry),
        .container = QStringLiteral("nationalityDesc"),
        .words = {QStringLiteral("national")}};
    // The number in an Angular Material id such as "mat-input-27" counts the inputs created so
    // far, so it shifts when the page gains or loses a field. The placeholder, the validation
    // attribute and the labels do not depend on that count.
    FieldRow residenceProvince {.key = QStringLiteral("province"),
        .value = province,
        .control = FieldRow::Control::list,
        .selectors = {R"(input[id*="mat-input-27" i])", R"(input[placeholder*="Select or enter" i])",
            R"([sit-validate-input="cityRes"] input)"},
        // Not "Province" alone: the accommodation's province on the trip page reads so.
        .labels = {QStringLiteral("City/State of Residence"), QStringLiteral("Province of Residence"),
            QStringLiteral("State of Residence")},
        .choice = Choices::literal(province)};
    FieldRows rows {
        residence,
        family,
        first,
        middle,
        passport,
        datePart("birthYear", 0, "yyyy", "year", QStringLiteral("Year of Birth")),
        datePart("birthMonth", 1, "mm", "month", QStringLiteral("Month of Birth")),
        datePart("birthDay", 2, "dd", "day", QStringLiteral("Day of Birth")),
        gender,
        code,
        phoneNo,
        nationality,
        residenceProvince,
    };
    // Without a trip no row with a trip key exists at all, rather than rows with empty values.
    if (trip)
        rows += tripRows(*trip);
    return rows;
}

// The index is handed on unchanged. The first list holds selectors for a traveller's card, where
// "> *" takes each direct child of the form array as one card. The second holds the add button's
// text in British and American spelling and in Thai.
GroupCard TdacFieldMapping::groupCard(int index)
{
    return {index,
        {QStringLiteral(".traveller-card"), QStringLiteral("[formarrayname=\"travellers\" i] > *"),
            QStringLiteral("mat-expansion-panel.traveller")},
        {QStringLiteral("Add Co-Traveller"), QStringLiteral("Add co traveller"),
            QStringLiteral("Add traveller"), QStringLiteral("Add traveler"),
            QStringLiteral("Add another traveller"), QStringLiteral("Add family member"),
            QStringLiteral("เพิ่มผู้เดินทาง")}};
}

QString TdacFieldMapping::formDate(const std::optional<QString> &isoDate)
{
    // "2025-03-07" becomes "07/03/2025". An unset date is parsed as empty text, which is no valid
    // date, and gives empty text again; so does an impossible day such as "2025-02-30".
    const QDate date = QDate::fromString(isoDate.value_or(QString()), Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

FieldRows TdacFieldMapping::tripRows(const Trip &t)
{
    // The form control's name is compared as a whole, ignoring case. A partial match for
    // "districtId" would also find "subDistrictId" and put the district into the wrong list. The
    // part marks the row as the trip's, and the label counts only as the field's own.
    const auto row
        = [](const char *key, const QString &value, const char *formControl, const QString &label) {
              return FieldRow {.key = QString::fromLatin1(key),
                  .value = value,
                  .part = FieldRow::Part::trip,
                  .selectors = {QStringLiteral("[formcontrolname=\"%1\" i]").arg(QLatin1String(formControl))},
                  .ownLabels = {label}};
          };
    // Starts from a plain row, so a list is found by the same selector and label, and then adds
    // the list control and its options. The choice is taken by value and moved in, as the callers
    // pass temporaries.
    const auto list = [&](const char *key, const QString &value, const char *formControl,
                          const QString &label, FieldChoice choice) {
        FieldRow r = row(key, value, formControl, label);
        r.control = FieldRow::Control::list;
        r.choice = std::move(choice);
        return r;
    };
    // An unset mode becomes empty text, which is not "AIR", so the means of transport stays empty
    // as well. The comparison is exact: "air" would not count.
    const QString mode = t.travelMode.value_or(QString());
    // The list of means follows the mode; only "by air" says which one it is.
    const QString transport = mode == u"AIR" ? QStringLiteral("COMMERCIAL FLIGHT") : QString();

    FieldRow arrival
        = row("arrivalDate", formDate(t.arrivalDate), "arrDate", QStringLiteral("Date of Arrival"));
    // The same code goes into the value and into the choice; an unset country is passed as empty
    // text to both. The purpose below is built the same way.
    FieldRow boarded = list("boardingCountry", t.boardingCountry.value_or(QString()), "countryBoardedDesc",
        QStringLiteral("Country/Territory where you Boarded"),
        Choices::country(t.boardingCountry.value_or(QString())));
    FieldRow purpose = list("purpose", t.purpose.value_or(QString()), "traPurposeId",
        QStringLiteral("Purpose of Travel"), TripChoices::purpose(t.purpose.value_or(QString())));
    // Built without the row helper because radios are found by the words of their question, not by
    // a form control's selector. It therefore has to set the trip part itself. "AIR" is logged as
    // "air".
    FieldRow travelMode {.key = QStringLiteral("travelMode"),
        .value = mode,
        .control = FieldRow::Control::radios,
        .part = FieldRow::Part::trip,
        .choice = TripChoices::travelMode(mode),
        .words
        = {QStringLiteral("mode of travel"), QStringLiteral("travel mode"), QStringLiteral("tramodeid")},
        .logAs = mode.toLower()};
    // The option texts are the same for every mode; what changes is the value, which is empty
    // unless the trip goes by air.
    FieldRow transportMode
        = list("transportMode", transport, "tranModeId", QStringLiteral("Mode of Transport"),
            {{}, {QStringLiteral("Commercial Flight"), QStringLiteral("Commercial")}, {}});
    // Taken from the other row's key rather than written out again, so renaming that key cannot
    // break the link.
    transportMode.dependsOn = travelMode.key;
    FieldRow transportNo = row("transportNo", t.transportNo.value_or(QString()), "flightNo",
        QStringLiteral("Flight No./Vehicle No."));
    // formDate() gives empty text when the trip has no departure date.
    FieldRow departure
        = row("departureDate", formDate(t.departureDate), "deptDate", QStringLiteral("Date of Departure"));
    departure.required = false; // optional on the form, and absent on some of its versions
    FieldRow stay = list("accommodationType", t.accommodationType.value_or(QString()), "accTypeId",
        QStringLiteral("Type of Accommodation"),
        TripChoices::accommodationType(t.accommodationType.value_or(QString())));
    // Keyed "stayProvince" because "province" is already the residence row in rows(), and links
    // between rows go by key. The city stands in when the trip has no province; value and choice
    // repeat the same fallback and must keep doing so, or the text and its options would name
    // different places.
    FieldRow province = list("stayProvince", t.province.value_or(t.city.value_or(QString())), "accProvinceId",
        QStringLiteral("Province"), TripChoices::place(t.province.value_or(t.city.value_or(QString()))));
    // Each list comes into the page once its parent is chosen and its options are fetched.
    FieldRow district = list("district", t.district.value_or(QString()), "districtId",
        QStringLiteral("District/Area"), TripChoices::place(t.district.value_or(QString())));
    // First link of a chain: stayProvince, then district, then subDistrict, then postcode. Each
    // names only its direct parent, so a level added between two of them has to be linked on both
    // sides.
    district.dependsOn = province.key;
    FieldRow subDistrict = list("subDistrict", t.subDistrict.value_or(QString()), "subDistrictId",
        QStringLiteral("Sub-District/Sub-Area"), TripChoices::place(t.subDistrict.value_or(QString())));
    subDistrict.dependsOn = district.key;
    // The page writes the post code of the sub-district itself; the trip's goes in when it does not.
    FieldRow postcode
        = row("postcode", t.postcode.value_or(QString()), "accPostCode", QStringLiteral("Post Code"));
    // The post code is a plain text field but waits for the sub-district all the same: entered
    // earlier, it could be overwritten when the page writes its own.
    postcode.dependsOn = subDistrict.key;
    // The street address depends on no other row, unlike the place lists before it.
    FieldRow address = row("address", t.address.value_or(QString()), "accAddress", QStringLiteral("Address"));
    // Each row stands after the one it depends on: travelMode before transportMode, and province,
    // district, sub-district and post code from the widest to the narrowest. Keep that order when
    // adding rows.
    return {arrival, boarded, purpose, travelMode, transportMode, transportNo, departure, stay, province,
        district, subDistrict, postcode, address};
}
