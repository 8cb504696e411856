#pragma once

#include "ocrb_templates.h"

#include "mrz/mrz_layout.h"

#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

// Chooses the zone text from per-cell glyph scores: every position only takes the characters its
// field allows, and among the texts whose check digits all hold, the one with the best total match
// wins. The decoder also says how sure that choice is, field by field.
struct MrzDecoding
{
    bool found = false; // some text has all its check digits holding
    QStringList lines;
    int corrections = 0; // cells whose chosen character is not their best allowed match
    float worstCorrection = 0; // the largest score given up at one cell that shows a glyph
    float meanScore = 0;
    float weakestCell = 1; // smallest best score of any cell
    // How much worse the best other reading that keeps every check digit holding would be, at the
    // least certain cell: for a cell under no check that is its lead over the runner-up glyph; under
    // a check, any other character there must be paid for by changes elsewhere as well.
    float weakestMargin = 1;
    // The field of that cell ("document number"), or of a field that only holds its check digits
    // through several look-alike swaps that are not near ties.
    QString doubtfulField;
    float doubtfulMargin = 1;
    // Every field in doubt so, `doubtfulField` among them.
    QStringList doubtfulFields;
    // The name's cells in doubt: where each stands and the glyphs it may show, the one read first.
    // A doubt in the name that lies in no one cell (a layout of fillers no name has) clears
    // `nameDoubtInCells`.
    struct CellDoubt
    {
        int line = 0;
        int pos = 0;
        QString glyphs;
    };
    QList<CellDoubt> nameDoubts;
    bool nameDoubtInCells = true;
    // The name's cells read as their glyph that another letter matches nearly as well (within
    // `MrzDecoderLimits::nameRisk`): where the page's print plainly shows that other letter there,
    // the reading is not trusted.
    QList<CellDoubt> nameRisks;
    // Fields a traveller's profile does not take ("document type", "personal number", "optional
    // data") that are not certain: the reading stands without them. Doubt in any other field is
    // `doubtfulField`.
    QStringList unsureFields;
};

// Whether a reading may stand without this field (see MrzDecoding::unsureFields).
bool mrzFieldMayBeLeftOut(const QString &field);

// Whether `code` ("IND", "D" or "D<<") is the code of a state an issuing state or nationality may be.
bool mrzIsCountryCode(const QString &code);

using MrzCellScores = std::array<float, OcrbTemplates::kClasses>;

struct MrzDecoderLimits
{
    // A cell under a check digit must lead every other reading that keeps the checks holding by
    // this much; a cell under no check (names, codes, sex) its runner-up glyph by the second, since
    // nothing else catches a misread there.
    float margin = 0.04f;
    float uncheckedMargin = 0.03f;
    // Under no check, a cell whose winner changes when the window moves a pixel needs this lead.
    float unsteadyMargin = 0.045f;
    // Two or more corrections in one field are only taken when each gave up at most this much.
    float nearTie = 0.06f;
    // Under a check, a letter whose look-alike digit another reading that keeps every check holding
    // puts there stands only where that reading is worse by this much at the cell or at the cells
    // it changes besides (by `nearTie` where both are letters or digits): two O-for-0 swaps weighed
    // 3 and 7 by a check cancel, and O led 0 by 0.061 and 0.024 where 7080474 was printed. Such a
    // letter also needs this lead beyond how far the zone's print leans that digit towards it.
    float letterTie = 0.07f;
    // Where O was printed (89 cells of 2,600 generated phone photos), 0 never came within 0.038 of
    // it, while a printed 0 often leads O by less than a near tie: a 0 leading O by this much is
    // not one side of a look-alike pair that may cancel in a check. Not where the checks overrule a
    // cell of the field: a misread C and a T put in for a 1 once held a number's check together.
    float zeroOverO = 0.02f;
    // Likewise for the digits whose look-alike letters blur does not make them: where Z, S or G was
    // printed in a document number (about 600 cells each of 10,700 hard phone photos) the digit 2, 5
    // or 6 never led it, and 8 led a printed B by 0.018 at most. A 2, 5 or 6 leading its letter by
    // this much, an 8 leading B by twice as much, is the digit printed.
    float digitOverLetter = 0.02f;
    // Where a 0 or an O may stand, an O that leads 0 by this much less than it leads the most O-like
    // 0 of the zone's dates is a 0. On 2,600 phone photos a printed O led 0 by at least 0.04 more
    // than that; 38 printed 0s of 121 that O led came out as zeros so.
    float zeroBelowZone = 0.02f;
    // A single correction may give up at most this much where the glyph it overrules is plainly
    // seen: check digits also hold by chance for one changed character, and a clear print of
    // another character says the check is wrong, not the print.
    float plainCorrection = 0.12f;
    // A best match below this shows no glyph one could name (glare, a cell off the print): such a
    // cell is only read where a check that can be seen settles it, and such a check digit vouches
    // for nothing.
    float seen = 0.45f;
    // A letter or digit under no check that matches worse than this is not read, however far it
    // leads: its window may hold part of a neighbour (an I beside the foot of an A matched L, leading
    // E by 0.235 at 0.738). On about 1,000 phone photos 6 of 24 such letters were misread, none of
    // 8 such fillers.
    float uncheckedMatch = 0.75f;
    // Half a glyph washed out by glare can leave the shape of another (X shows as Y, K as <): a
    // cell under no check whose weaker half keeps less than `faded` of the ink contrast of the
    // cells nearby is not read, unless its glyph still matches better than `fadedMatch` (a glyph
    // with little ink in one half, as T or P, matches well however faint that half is). Not where
    // that glyph is what glare leaves of its runner-up (F of an E whose foot fades: FLENA for
    // ELENA, F leading by 0.071 at 0.879): then it needs the lead a steady faded cell needs,
    // unless the runner-up would make a country code no code.
    float faded = 0.6f;
    float fadedMatch = 0.82f;
    // A faded cell is read all the same where its glyph leads the runner-up by `fadedLead` over its
    // contrast, and at least by the second. Of the faded cells misread in about 1000 phone photos,
    // the widest leads were an L read I by 0.129 at a contrast of 0.25 (this asks 0.16) and a filler
    // read K by 0.113 at 0.21 (this asks 0.19).
    float fadedLead = 0.04f;
    // A faded cell whose glyph stays the best a pixel to either side needs half that (and the
    // least). Of about 5,000 faded cells of 2,600 phone photos, one steady cell leading by that
    // much was misread (U read L, leading by 0.235), and it matched below `uncheckedMatch`.
    float fadedLeadSteady = 0.02f;
    float fadedLeadLeast = 0.1f;
    // A cell under no check whose strokes plainly show its glyph rather than the runner-up's, where
    // the two differ, needs this share of the lead it would otherwise need.
    float plainShare = 0.5f;
    // A glyph over a look-alike with fewer strokes (M over H, K over a filler, Q over O) under no
    // check needs this lead over it, whatever its strokes seem to show: a security line crossing
    // an O draws Q's tail.
    float blobMargin = 0.07f;
    // A letter of a name that leads its look-alikes, but by less than the margins above, stands where
    // its word is this much (natural log of the odds) likelier as a name than with any of them in its
    // place. With a fifth of the names held out of the trigram table, the name was that much likelier
    // than a look-alike swap of one of its letters in 51% of swaps, the swap in 0.15%.
    float nameOdds = 5.0f;
    // A name's cell in doubt may show any glyph it matches within this much of its best: the name
    // printed elsewhere on the page may settle which (see `MrzDecoding::nameDoubts`); so may a cell of
    // any other field the page prints (number, nationality, dates). Within 0.2,
    // a cell deep in a glare spot matched ten glyphs and more, and the print's own misreading of
    // JAKOB as JAKOS went through; within 0.1 it did not, and 236 of the 251 names settled at 0.2
    // still were.
    float nameAlternative = 0.1f;
    // A faded letter of a name whose look-alike has all its strokes and more (T and I) does not
    // stand where its word is this much likelier as a name with that look-alike: ROSST for ROSSI
    // (4.5), STLVA for SILVA.
    float nameRefutes = 3.0f;
    // A faded letter of a name or a country code (see `faded`) whose glyph leads by this share of
    // the lead asked of a faded cell is read where the name or the list of codes settles it. Of the
    // faded cells misread in about 1,000 phone photos, two led by more: an L read I in WILLEM, the
    // word then no name, and a filler read K.
    float fadedNameShare = 0.5f;
    // The sex takes one of four glyphs (M, F, X, <), far apart. Of the 2,225 sex cells of 18,500
    // hard phone photos of the bench's kind (1,193 of them faded under glare, 26 matching below
    // `uncheckedMatch`), the one misread led by 0.067 (X for F); 2,148 led by 0.15 or more, every
    // one of them right. A sex glyph that leads every other by this much stands, faded or matching
    // poorly.
    float fadedSexLead = 0.15f;
    // A letter where its look-alike digit may stand as well (O or 0 in a document number) must lead
    // the digit by this much more than the letter comes to lead it where only that digit may stand.
    float letterOverDigit = 0.03f;
    // See `MrzDecoding::nameRisks`.
    float nameRisk = 0.12f;
};

// Pairs of classes (shown, ruled out) a cell's strokes tell apart plainly where the two glyphs
// differ, whatever their whole-glyph scores say.
using MrzPlainPairs = std::vector<std::pair<int, int>>;

// `steady` (optional, per cell) tells where the best glyph stays the best a pixel to either side;
// `contrast` (optional, per cell) the ink contrast of the weaker half of the cell against that of
// the cells nearby; `plain` (optional, per cell) the pairs its strokes tell apart.
MrzDecoding decodeMrz(mrz::MrzFormat format, const std::vector<std::vector<MrzCellScores>> &lines,
    const MrzDecoderLimits &limits = {}, const std::vector<std::vector<bool>> *steady = nullptr,
    const std::vector<std::vector<float>> *contrast = nullptr,
    const std::vector<std::vector<MrzPlainPairs>> *plain = nullptr);

// How much better than 0 the most O-like 0 of the zone's digits-only fields matches O (of those
// seen and read 0), negative where 0 matches better; minus infinity where fewer than two 0s tell.
float mrzMostOLikeZero(mrz::MrzFormat format, const std::vector<std::vector<MrzCellScores>> &lines,
    const MrzDecoderLimits &limits = {});

// Whether `winner` holds most of `rival`'s strokes and more (M and H or N, K and a filler, Q and
// O): a security line or blur filling in the difference makes the one match as well as the other.
bool mrzGreedyLead(int winner, int rival);

// The name of the field a cell belongs to, for messages ("document number", "birth date").
QString mrzFieldName(mrz::MrzFormat format, int line, int pos);
