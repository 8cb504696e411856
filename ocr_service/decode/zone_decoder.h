#pragma once

#include "mrz_cells.h"
#include "mrz_refusal.h"

#include "mrz/mrz_parser.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

// Turns a zone's cell posteriors into its text: the most probable zone whose check digits and field
// grammar hold, given only where the classifier's own probabilities say the next valid zone, or the
// runner-up text of a field no check digit covers, is unlikely. Cells are taken as independent.
//
// The line count and length pick the candidate layouts: 3x30 TD1, 2x36 TD2 or visa MRV-B, 2x44 TD3
// or visa MRV-A (a visa's type is V); TD1 and TD2 also with a document number longer than nine, run
// on into the optional data. A line may hold up to `DecodeSettings::extraCells` cells more than its
// layout, a stray cell cut at either end; every way of dropping them is read and competes like any
// other reading. A line with fewer cells than its layout is refused as ZoneUnclear: a missing cell
// is never made up.

// Glyphs OCR-B draws alike enough for a classifier to take one for the other.
inline constexpr std::array<std::pair<char, char>, 7> kLookAlikeGlyphs {
    {{'0', 'O'}, {'1', 'I'}, {'8', 'B'}, {'5', 'S'}, {'2', 'Z'}, {'0', 'D'}, {'0', 'Q'}}};

// Every threshold is the probability of the alternative: how likely the runner-up is against the
// reading given, q / (p + q), so it means the same for any calibrated classifier.
struct DecodeSettings
{
    // The next valid zone against the best one, over the fields under a check digit (document
    // number, dates, personal number and, under the composite check, optional data).
    double zoneDoubt = 3e-3;
    // A field no check digit covers (names, codes, sex, document type, a visa's optional data): its
    // runner-up text under the field's grammar against its best one.
    // Both fitted with kelmor-zone-replay on the second page generator's photos (seeds the classifier
    // never saw): 0 wrong there up to 2e-2; checked on kelmor-passport-gen's unseen seeds, the real
    // photos and the benchmark's other seeds, where a name's T read as I got through at 1e-2 (its
    // doubt between 5e-3 and 1e-2): one limit for every field, 3e-3, keeps a margin below it.
    double fieldDoubt = 3e-3;
    // The best valid zone reads a cell as a glyph other than the cell's most probable one only
    // while that glyph keeps at least this share against it; below, the print is being overruled
    // (a printed check digit that does not hold) and the zone is refused as ChecksDoNotHold.
    double overruledShare = 0.02;
    // The posteriors are floored here: a classifier's zero is not a proof.
    double probabilityFloor = 1e-6;
    // How often the classifier reads a glyph as its look-alike (kLookAlikeGlyphs) with confidence on
    // print it was not trained on: under a check digit a glyph keeps at least this share of its
    // look-alike's probability. One such misreading breaks the check and is found; two that cancel
    // in it cost this share squared, and the zone doubt weighs them like any other next valid zone.
    // Fields under no check keep the classifier's own figures (their runner-up is already the
    // doubt). Measured by kelmor-cell-dump on the second generator's unseen photos and ours: 4 of
    // 8 941 look-alike cells read as the other at >= 0.9 (1e-3 at the 95% bound); 19 of 11 404 once the
    // cells' stage fitted cells to the classifier's evidence, where 1e-3 to 3e-3 decide alike.
    double lookAlikeShare = 1e-3;
    // The stray cells a line may have beyond its layout.
    int extraCells = 1;
    // The search: field texts tried per checked field before the rest is bounded from above.
    int fieldSearchBudget = 300;
};

// The fields of a zone, each decided on its own or under its check digits.
enum class MrzField {
    DocumentCode,
    IssuingState,
    Names,
    DocumentNumber,
    Nationality,
    BirthDate,
    Sex,
    ExpiryDate,
    PersonalNumber, // TD3
    OptionalData, // TD2 and TD1 line 1, visas
    OptionalData2, // TD1 line 2
};

// How one field of the best valid zone was read.
struct FieldReading
{
    MrzField field = MrzField::DocumentCode;
    QString text; // as printed, with its check digit where it has one
    // The probability of the alternative: the runner-up against this reading, q / (p + q). For a
    // field under a check digit, the next valid zone that differs in this field.
    double doubt = 0;
};

class ZoneReading
{
public:
    static ZoneReading refused(Refusal why, QList<FieldReading> fields = {});
    // leftOut: the fields no passport profile takes (personal number, optional data) whose print
    // was not certain, emptied in result, by the names kelmor-ocr's answer uses for them.
    static ZoneReading answeredWith(
        mrz::MrzResult result, QList<FieldReading> fields, double doubt, QStringList leftOut = {});

    bool answered() const { return m_refusal == Refusal::None; }
    Refusal refusal() const { return m_refusal; }
    // The zone's lines and fields; empty unless answered.
    const QStringList &lines() const { return m_lines; }
    const std::optional<mrz::MrzResult> &result() const { return m_result; }
    // The fields of the best valid zone with their doubt, also on a refusal over an uncertain field
    // (the texts are then left empty: an uncertain reading is not handed on).
    const QList<FieldReading> &fields() const { return m_fields; }
    // The largest doubt over the zone's parts, the layout and the cut of its lines included.
    double doubt() const { return m_doubt; }
    // Fields of an answer left empty as not certain ("personal number", "optional data").
    const QStringList &leftOut() const { return m_leftOut; }

private:
    Refusal m_refusal = Refusal::ZoneUnclear;
    QStringList m_lines;
    std::optional<mrz::MrzResult> m_result;
    QList<FieldReading> m_fields;
    double m_doubt = 1;
    QStringList m_leftOut;
};

ZoneReading decodeZone(
    const ZonePosteriors &zone, const DecodeSettings &settings = {}, QDate today = QDate::currentDate());
