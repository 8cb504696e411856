#pragma once

#include "mrz_refusal.h"

#include "mrz/mrz_parser.h"

#include <QStringList>

#include <limits>
#include <optional>

// What the staged reader makes of a picture: a zone whose check digits hold and whose fields are all
// certain, or the reason there is none.
struct MrzReading
{
    std::optional<mrz::MrzResult> result;
    // Fields no profile takes whose print was not certain: `result` has them empty.
    QStringList unsureFields;
    Refusal refusal = Refusal::NoZone;
    // The log-probability of the zone read (answered or not), to rank readings of one picture.
    double logProbability = -std::numeric_limits<double>::infinity();

    bool answered() const { return result.has_value(); }
    static MrzReading refused(Refusal why, double logProbability = -std::numeric_limits<double>::infinity())
    {
        MrzReading r;
        r.refusal = why;
        r.logProbability = logProbability;
        return r;
    }
};
