#pragma once

#include "mrz_cells.h"
#include "mrz_reading.h"

// The zone's text from its cells' posteriors: each checked field the most probable string whose check
// digit holds, each other cell its most probable allowed glyph; refused where that choice is not
// clearly ahead of the next one.
struct PosteriorDecodeSettings
{
    // Nats the best valid field must lead the next valid one by (ln 50).
    double checkedMargin = 3.9;
    // Nats the best valid field may fall behind the cells' own best glyphs: beyond that the print
    // does not verify and a "correction" would be a guess.
    double maxCorrection = 2.3;
    // A cell under no check digit stands when its glyph is this probable.
    double uncheckedProbability = 0.9;
};

MrzReading decodePosteriors(const ZonePosteriors &zone, const PosteriorDecodeSettings &settings = {});
