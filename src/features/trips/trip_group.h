#pragma once

#include "trip.h"

#include <QString>

#include <optional>

// A trip's travellers as a group on one submission (a family on one arrival card): each traveller
// in turn fills the next card of the page.
struct TripGroupStep
{
    QString profileId;
    int number = 0; // the traveller's place in the trip, from 1
    int total = 0; // the trip's travellers

    bool operator==(const TripGroupStep &) const = default;
};

// The traveller after profileId in the trip; none when profileId is the last, not one of the
// trip's travellers, or the only one.
std::optional<TripGroupStep> nextInGroup(const Trip &trip, const QString &profileId);
