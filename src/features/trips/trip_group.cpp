#include "trip_group.h"

std::optional<TripGroupStep> nextInGroup(const Trip &trip, const QString &profileId)
{
    const QStringList &ids = trip.travellerIds;
    const qsizetype at = ids.indexOf(profileId);
    // A group goes through its travellers once: after the last one there is no one to add.
    if (at < 0 || at + 1 >= ids.size())
        return std::nullopt;
    return TripGroupStep {ids.at(at + 1), int(at + 2), int(ids.size())};
}
