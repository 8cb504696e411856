#pragma once

#include "features/autofill/autofill_models.h"
#include "features/profiles/profile.h"
#include "features/trips/trip.h"

#include <QJsonObject>

#include <optional>

// What the generic passport fill knows of the traveller: a value for each passport concept it can
// recognise on any form, the list choices for countries, sex and the phone's calling code, and
// how the countries read when a form wants them typed.
class GenericFillMapping
{
public:
    // Concept key to text. Names as in the passport; "givenNames" holds the middle names too (for
    // forms without a middle-name field), "givenName" the first given name alone. A whole name is
    // written surname first, as the passport's name line has it ("fullName"), or given names first
    // for forms that ask for "First name and last name" ("fullNameGivenFirst"). Dates are
    // YYYY-MM-DD; the script writes them in the form's own format. "sex" is F, M or X.
    static FieldValues values(const PassportProfile &profile);

    // The phone as a form with a separate calling-code field wants it: the code as digits and the
    // number without it. The number kept in the profile (its own phone, else the last one
    // captured) gives the code when written in international form, else the issuing country does.
    struct Phone
    {
        QString whole; // as the traveller keeps it
        QString callingCode;
        QString national;
    };
    static Phone phone(const PassportProfile &profile);

    // Nationality, issuing country, sex and phone calling code as options of a list.
    static FieldChoices choices(const PassportProfile &profile);

    // The countries as a text field wants them: {"nationality": {"code", "alpha3", "name",
    // "demonym"}, "issuingCountry": {...}}.
    static QJsonObject countries(const PassportProfile &profile);

    // The whole input object of the generic filling script, as compact JSON: values, choices,
    // countries, the classifier's words and the debug flag. Without a trip, no value of the trip.
    static QString input(const PassportProfile &profile, const std::optional<Trip> &trip, bool debug);
};
