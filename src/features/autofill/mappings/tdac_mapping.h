#pragma once

#include "features/autofill/field_row.h"
#include "features/profiles/profile.h"
#include "features/trips/trip.h"

#include <optional>

// The Thai Digital Arrival Card's fields: values, selectors, label texts and list choices.
class TdacFieldMapping
{
public:
    // The phone as the form asks for it: the calling code on its own, digits only, and the number.
    struct Phone
    {
        QString callingCode;
        QString number;
    };
    // The code comes from a number in international form (then the number is the rest, as digits),
    // else from the profile's own calling code, else from the issuing country.
    static Phone phone(const PassportProfile &profile);

    // The traveller's rows, in the order the form is filled: the country of residence first (the
    // form resets the fields after it when it changes), the nationality and province last.
    // With a trip, its rows follow: the trip and accommodation page's fields, in its order.
    static FieldRows rows(const PassportProfile &profile, const std::optional<Trip> &trip = std::nullopt);
    static FieldRows tripRows(const Trip &trip);
    // The card of the index-th traveller of a group (from 0; -1: the last card the page shows).
    static GroupCard groupCard(int index);
    // A date as the form's date inputs take it: DD/MM/YYYY; empty text for anything but YYYY-MM-DD.
    static QString formDate(const std::optional<QString> &isoDate);
};
