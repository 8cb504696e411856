#pragma once

#include "gray_image.h"
#include "mrz_locator.h"
#include "ocrb_templates.h"

#include "mrz/mrz_parser.h"

#include <optional>

// Reads a located MRZ: straightens each line, cuts it into its fixed-pitch cells, matches every
// cell against the OCR-B glyphs and decodes the most likely zone whose check digits all hold.
class MrzReader
{
public:
    explicit MrzReader(const OcrbTemplates &templates);

    struct Reading
    {
        mrz::MrzResult result;
        double meanScore = 0; // mean best match of the cells
        int corrections = 0; // cells where the check digits overruled the best match
        // Fields no profile takes whose print was not certain; `result` has them empty.
        QStringList unsureFields;
    };

    // The picture's zone, or none when no candidate reads with all check digits holding and every
    // field certain; then `refusal` says why in a few words ("document number not certain").
    // Where the zone given no answer lies under coloured print, `blackInk` (the picture with that print
    // lifted towards the paper, see `GrayImage::blackInkLevel`) is read in its stead; it also tells
    // a name's glyph that coloured print drew.
    std::optional<Reading> read(
        const GrayImage &image, QString *refusal = nullptr, const GrayImage *blackInk = nullptr) const;

    // Per-cell match scores of one line (best normalised correlation per class).
    using CellScores = std::array<float, OcrbTemplates::kClasses>;

private:
    // `located`, where given, gets the candidate zones found, best first.
    // `blackInk`, where given, is the same picture without coloured print (see `read`).
    std::optional<Reading> readPicture(const GrayImage &image, QString *refusal, const GrayImage *blackInk,
        std::vector<MrzCandidate> *located = nullptr) const;
    std::optional<Reading> readCandidate(const GrayImage &image, const GrayImage *blackInk,
        const MrzCandidate &candidate, QString &refusal, int &refusalRank) const;

    const OcrbTemplates &m_templates;
};
