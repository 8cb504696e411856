#pragma once

#include "zone_layouts.h"

#include <QDate>

#include <array>
#include <deque>
#include <vector>

// The texts a zone's fields may read, most probable first, from the cells' posteriors.
namespace mrzdecode {

// A field's texts are searched down to this share of what its doubt threshold could notice, so the
// bound on the texts not searched seldom decides a zone.
inline constexpr double kSearchDepth = 1e-2;

struct Cell
{
    std::array<double, kMrzGlyphClasses> logp;
    int top = 0;
};

// The cells of one way of cutting the lines: line l starts at offset[l] of its cells.
struct Zone
{
    const std::vector<std::vector<Cell>> *cells;
    std::vector<int> offset;
    const Cell &at(int line, int pos) const { return (*cells)[line][offset[line] + pos]; }
};

// One text of a checked field, its check digit included.
struct FieldText
{
    double logp = kNever;
    int residue = 0; // its share of the composite sum, modulo 10
    std::array<int8_t, kLongestSearchedField + 1> glyphs {};
};

struct FieldTexts
{
    std::vector<FieldText> texts;
    // No text left out of `texts` is more probable than this.
    double unsearched = kNever;
};

// The field's texts that keep its grammar and check digit, reached in the order of their cells'
// probability, down to `settings.zoneDoubt * kSearchDepth` of the best one or until
// `settings.fieldSearchBudget` texts were tried; `unsearched` bounds the rest.
FieldTexts searchField(const FieldPlace &f, const Zone &zone, const ZoneLayout &layout,
    const DecodeSettings &settings, QDate today);

// The best and runner-up texts of a field under no check digit: its grammar as a small automaton,
// walked with the two best paths kept per state.
struct UncheckedBest
{
    double logp[2] = {kNever, kNever};
    std::vector<int> glyphs[2];
};

UncheckedBest bestUnchecked(const FieldPlace &f, const Zone &zone, const ZoneLayout &layout);

// The texts of the checked fields already searched for a zone: the layouts of a format share most
// of their fields (a long document number changes two of five), so each is searched once per cut.
class FieldSearches
{
public:
    const FieldTexts &find(const FieldPlace &f, const ZoneLayout &layout, const Zone &zone,
        const DecodeSettings &settings, QDate today);

private:
    struct Entry
    {
        mrz::MrzFormat format;
        int offset;
        const FieldPlace *field;
        FieldTexts texts;
    };
    std::deque<Entry> m_entries; // references handed out stay valid as it grows
};

} // namespace mrzdecode
