#pragma once

#include "features/autofill/field_row.h"
#include "features/profiles/profile.h"
#include "features/trips/trip.h"

#include <optional>

// The Thai TM30 residence notification's fields: values, selectors and list choices.
class Tm30FieldMapping
{
public:
    // Every row is optional: the page's versions differ in the fields they show, and a field the
    // page does not offer (or keeps locked) is not one to report.
    // With a trip, where the traveller stays follows: the arrival date and the address, its
    // province, district and sub-district lists (each brought by the one before) and post code.
    static FieldRows rows(const PassportProfile &profile, const std::optional<Trip> &trip = std::nullopt);
};
