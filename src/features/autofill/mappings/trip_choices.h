#pragma once

#include "features/autofill/autofill_models.h"

#include <QString>

// How a trip's codes read in the forms' lists: each answers the option's codes, the texts forms
// give it, and what to type into a list that filters; an unknown code stands for itself.
namespace TripChoices {

// AIR, LAND, SEA.
FieldChoice travelMode(const QString &mode);
// HOLIDAY, BUSINESS, MEETING, EDUCATION, EMPLOYMENT, MEDICAL, TRANSIT, VISIT, OTHER.
FieldChoice purpose(const QString &purpose);
// HOTEL, HOSTEL, GUEST_HOUSE, FRIEND_FAMILY, APARTMENT, OTHER.
FieldChoice accommodationType(const QString &type);
// A place name (province, district, sub-district) as lists write it: itself, and without the
// administrative word in front ("Khet Pathum Wan" is "Pathum Wan").
FieldChoice place(const QString &name);

} // namespace TripChoices
