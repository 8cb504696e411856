#pragma once

#include "zone_decoder.h"

#include "mrz/mrz_layout.h"
#include "mrz/mrz_parser.h"

#include <cstdint>
#include <limits>
#include <vector>

// Where each field of a zone lies under each layout the decoder reads, and what its cells may hold.
namespace mrzdecode {

inline constexpr int kFiller = 36;
inline constexpr double kNever = -std::numeric_limits<double>::infinity();
inline constexpr int kLongestSearchedField = 26; // a TD1 number carried through all its optional data

inline bool isDigit(int g)
{
    return g < 10;
}
// A glyph's value in check sums: digits and letters are their index in kMrzGlyphs, the filler 0.
inline int glyphValue(int g)
{
    return g == kFiller ? 0 : g;
}

enum class Grammar {
    DocumentCode, // the type the layout names (P, V, a card's letter), then a letter, digit or filler
    Code, // letters, or digits, then fillers: "UTO", "D<<", "132", "<<<" (no state mixes them)
    Names, // primary identifier, "<<", secondary identifiers, single fillers between words
    Sex, // F, M, X or the filler
    Any,
    DocumentNumber, // letters or digits, then fillers
    // A number longer than nine: nine cells, a filler where the check digit would be, the rest in
    // the optional data with its check digit, then a filler unless the optional data ends there.
    LongDocumentNumber,
    Date, // YYMMDD naming a calendar day
    PersonalNumber, // anything; its check digit may be a filler when it is empty
};

struct FieldPlace
{
    MrzField field;
    int line;
    int start;
    int length;
    Grammar grammar;
    mrz::MrzDateKind dateKind = mrz::MrzDateKind::Birth;
    int check = -1; // position of its own check digit on the same line
    bool inComposite = false;
    std::vector<int> cells {}; // its positions on the line, where they are not one run from `start`
    int innerCheck = -1; // LongDocumentNumber: the index of its check digit among its cells
    // Decided with the check digits (own or composite) rather than on its own.
    bool checked() const { return check >= 0 || innerCheck >= 0 || inComposite; }
    int at(int i) const { return cells.empty() ? start + i : cells[i]; }
};

struct ZoneLayout
{
    mrz::MrzFormat format;
    bool visa = false;
    std::vector<FieldPlace> fields;
    int longNumber = 0; // cells of a long document number carried into the optional data
    std::vector<std::vector<int>> compositeWeight {}; // per line and position, 0 outside the composite
    int compositeLine = -1;
    int compositePos = -1;
    std::vector<std::vector<uint64_t>> allowed {}; // per line and position, the glyphs a cell may hold
};

// The refusal that names a field in doubt.
Refusal refusalFor(MrzField field);

// Whether the `i`th cell of a field under check digits may hold glyph `g`.
bool allowedAt(const FieldPlace &f, int i, int g);

// The first character of the document code each layout is printed with: P for passports, V for
// visas, any other letter for the card sizes (A, C and I mostly; residence cards print R too).
bool documentTypeAllowed(mrz::MrzFormat format, int g);

// The layouts a zone of this document format may be read under: the format itself, the visa of
// its shape, and for TD1 and TD2 a document number of every length the optional data can carry.
std::vector<const ZoneLayout *> layoutsFor(mrz::MrzFormat format);

} // namespace mrzdecode
