#include "zone_decoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <queue>
#include <vector>

using mrz::MrzFormat;
using namespace Qt::StringLiterals;

ZoneReading ZoneReading::refused(Refusal why, QList<FieldReading> fields)
{
    ZoneReading r;
    r.m_refusal = why;
    r.m_fields = std::move(fields);
    for (FieldReading &f : r.m_fields)
        f.text.clear();
    return r;
}

ZoneReading ZoneReading::answeredWith(mrz::MrzResult result, QList<FieldReading> fields, double doubt)
{
    ZoneReading r;
    r.m_refusal = Refusal::None;
    r.m_lines = result.lines;
    r.m_result = std::move(result);
    r.m_fields = std::move(fields);
    r.m_doubt = doubt;
    return r;
}

namespace {

constexpr int kFiller = 36;
constexpr double kNever = -std::numeric_limits<double>::infinity();
// A field's texts are searched down to this share of what its doubt threshold could notice, so the
// bound on the texts not searched seldom decides a zone.
constexpr double kSearchDepth = 1e-2;
constexpr int kLongestSearchedField = 26; // a TD1 number carried through all its optional data
constexpr int kMostCheckedFields = 6;

bool isDigit(int g)
{
    return g < 10;
}
// A glyph's value in check sums: digits and letters are their index in kMrzGlyphs, the filler 0.
int glyphValue(int g)
{
    return g == kFiller ? 0 : g;
}

// The probability of the alternative q against p, from their logarithms.
double doubtOf(double logBest, double logOther)
{
    if (logOther == kNever)
        return 0;
    if (logBest == kNever)
        return 1;
    return 1 / (1 + std::exp(logBest - logOther));
}

enum class Grammar {
    DocumentCode, // the type the layout names (P, V, or A, C, I), then a letter, digit or filler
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

struct FieldSpec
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

struct LayoutSpec
{
    MrzFormat format;
    bool visa = false;
    std::vector<FieldSpec> fields;
    int longNumber = 0; // cells of a long document number carried into the optional data
    std::vector<std::vector<int>> compositeWeight {}; // per line and position, 0 outside the composite
    int compositeLine = -1;
    int compositePos = -1;
    std::vector<std::vector<uint64_t>> allowed {}; // per line and position, the glyphs a cell may hold
};

Refusal refusalFor(MrzField field)
{
    switch (field) {
    case MrzField::IssuingState:
        return Refusal::IssuingStateUncertain;
    case MrzField::Names:
        return Refusal::NameUncertain;
    case MrzField::DocumentNumber:
        return Refusal::DocumentNumberUncertain;
    case MrzField::Nationality:
        return Refusal::NationalityUncertain;
    case MrzField::BirthDate:
        return Refusal::BirthDateUncertain;
    case MrzField::Sex:
        return Refusal::SexUncertain;
    case MrzField::ExpiryDate:
        return Refusal::ExpiryDateUncertain;
    case MrzField::DocumentCode:
    case MrzField::PersonalNumber:
    case MrzField::OptionalData:
    case MrzField::OptionalData2:
        break;
    }
    return Refusal::OtherFieldUncertain;
}

// Whether the `i`th cell of a field under check digits may hold glyph `g`.
bool allowedAt(const FieldSpec &f, int i, int g)
{
    switch (f.grammar) {
    case Grammar::Date:
        return isDigit(g);
    case Grammar::LongDocumentNumber:
        if (i == 9 || i > f.innerCheck)
            return g == kFiller;
        if (i == f.innerCheck)
            return isDigit(g);
        return g != kFiller;
    default:
        break;
    }
    return true;
}

// The first character of the document code each layout is printed with: P for passports, A, C or I
// for the card sizes, V for visas.
bool documentTypeAllowed(MrzFormat format, int g)
{
    switch (format) {
    case MrzFormat::TD3:
        return g == mrzGlyphIndex('P');
    case MrzFormat::MRVA:
    case MrzFormat::MRVB:
        return g == mrzGlyphIndex('V');
    case MrzFormat::TD1:
    case MrzFormat::TD2:
        break;
    }
    return g == mrzGlyphIndex('A') || g == mrzGlyphIndex('C') || g == mrzGlyphIndex('I');
}

// Whether the `i`th cell of a field under no check digit may hold glyph `g`, whatever its
// neighbours: what bounds a layout from above before it is read.
bool mayHoldUnchecked(const FieldSpec &f, MrzFormat format, int i, int g)
{
    switch (f.grammar) {
    case Grammar::DocumentCode:
        return i > 0 || documentTypeAllowed(format, g);
    case Grammar::Names:
        return !isDigit(g);
    case Grammar::Sex:
        return g == mrzGlyphIndex('F') || g == mrzGlyphIndex('M') || g == mrzGlyphIndex('X') || g == kFiller;
    default:
        break;
    }
    return true;
}

uint64_t maskOf(const auto &allows)
{
    uint64_t mask = 0;
    for (int g = 0; g < kMrzGlyphClasses; ++g)
        if (allows(g))
            mask |= uint64_t(1) << g;
    return mask;
}

LayoutSpec makeLayout(MrzFormat format, int longNumber = 0)
{
    const mrz::MrzLayout &layout = mrz::mrzLayout(format);
    LayoutSpec spec {format, format == MrzFormat::MRVA || format == MrzFormat::MRVB, {}, longNumber};
    using G = Grammar;
    using F = MrzField;
    const int len = layout.lineLength;
    if (format == MrzFormat::TD1) {
        spec.fields = {
            {F::DocumentCode, 0, 0, 2, G::DocumentCode},
            {F::IssuingState, 0, 2, 3, G::Code},
            {F::DocumentNumber, 0, 5, 9, G::DocumentNumber},
            {F::OptionalData, 0, 15, 15, G::Any},
            {F::BirthDate, 1, 0, 6, G::Date, mrz::MrzDateKind::Birth},
            {F::Sex, 1, 7, 1, G::Sex},
            {F::ExpiryDate, 1, 8, 6, G::Date, mrz::MrzDateKind::Expiry},
            {F::Nationality, 1, 15, 3, G::Code},
            {F::OptionalData2, 1, 18, 11, G::Any},
            {F::Names, 2, 0, 30, G::Names},
        };
    } else {
        spec.fields = {
            {F::DocumentCode, 0, 0, 2, G::DocumentCode},
            {F::IssuingState, 0, 2, 3, G::Code},
            {F::Names, 0, 5, len - 5, G::Names},
            {F::DocumentNumber, 1, 0, 9, G::DocumentNumber},
            {F::Nationality, 1, 10, 3, G::Code},
            {F::BirthDate, 1, 13, 6, G::Date, mrz::MrzDateKind::Birth},
            {F::Sex, 1, 20, 1, G::Sex},
            {F::ExpiryDate, 1, 21, 6, G::Date, mrz::MrzDateKind::Expiry},
        };
        if (format == MrzFormat::TD3)
            spec.fields.push_back({F::PersonalNumber, 1, 28, 14, G::PersonalNumber});
        else if (format == MrzFormat::TD2)
            spec.fields.push_back({F::OptionalData, 1, 28, 7, G::Any});
        else
            spec.fields.push_back({F::OptionalData, 1, 28, len - 28, G::Any});
    }

    // Check digits and the composite come from the layout's own rules.
    const qsizetype fieldChecks = layout.checks.size() - (layout.hasComposite ? 1 : 0);
    for (FieldSpec &f : spec.fields) {
        for (qsizetype i = 0; i < fieldChecks; ++i) {
            const mrz::MrzCheckRule &rule = layout.checks.at(i);
            const mrz::MrzSpan &s = rule.spans.constFirst();
            if (rule.spans.size() == 1 && s.line == f.line && s.start == f.start && s.length == f.length)
                f.check = rule.digit.start;
        }
    }
    if (longNumber > 0) {
        // The number's nine cells, the filler in its check cell, then the optional data: the rest
        // of the number, its check digit and a filler.
        auto number = std::find_if(spec.fields.begin(), spec.fields.end(),
            [](const FieldSpec &f) { return f.field == MrzField::DocumentNumber; });
        auto optional = std::find_if(spec.fields.begin(), spec.fields.end(),
            [](const FieldSpec &f) { return f.field == MrzField::OptionalData; });
        const bool ends = longNumber < optional->length;
        FieldSpec longField {
            MrzField::DocumentNumber, number->line, number->start, 0, Grammar::LongDocumentNumber};
        for (int i = 0; i < 9; ++i)
            longField.cells.push_back(number->start + i);
        longField.cells.push_back(number->check);
        for (int i = 0; i < longNumber + (ends ? 1 : 0); ++i)
            longField.cells.push_back(optional->start + i);
        longField.length = int(longField.cells.size());
        longField.innerCheck = 9 + longNumber;
        const int rest = optional->length - longNumber - (ends ? 1 : 0);
        optional->start += optional->length - rest;
        optional->length = rest;
        *number = longField;
        if (rest == 0)
            spec.fields.erase(optional);
    }
    spec.compositeWeight.assign(layout.lineCount, std::vector<int>(len, 0));
    if (layout.hasComposite) {
        static constexpr int weights[3] = {7, 3, 1};
        const mrz::MrzCheckRule &composite = layout.checks.constLast();
        int offset = 0;
        for (const mrz::MrzSpan &s : composite.spans)
            for (int i = 0; i < s.length; ++i)
                spec.compositeWeight[s.line][s.start + i] = weights[offset++ % 3];
        spec.compositeLine = composite.digit.line;
        spec.compositePos = composite.digit.start;
        for (FieldSpec &f : spec.fields)
            f.inComposite = spec.compositeWeight[f.line][f.at(0)] != 0;
    }

    spec.allowed.assign(layout.lineCount, std::vector<uint64_t>(len, 0));
    for (const FieldSpec &f : spec.fields) {
        for (int i = 0; i < f.length; ++i)
            spec.allowed[f.line][f.at(i)] = f.checked()
                ? maskOf([&](int g) { return allowedAt(f, i, g); })
                : maskOf([&](int g) { return mayHoldUnchecked(f, spec.format, i, g); });
        if (f.check >= 0)
            spec.allowed[f.line][f.check] = maskOf(
                [&](int g) { return isDigit(g) || (f.grammar == Grammar::PersonalNumber && g == kFiller); });
    }
    if (spec.compositeLine >= 0)
        spec.allowed[spec.compositeLine][spec.compositePos] = maskOf(isDigit);
    return spec;
}

// The layouts a zone of this document format may be read under: the format itself, the visa of
// its shape, and for TD1 and TD2 a document number of every length the optional data can carry.
std::vector<const LayoutSpec *> layoutsFor(MrzFormat format)
{
    static const std::vector<std::vector<LayoutSpec>> specs = [] {
        std::vector<std::vector<LayoutSpec>> all(3);
        for (MrzFormat f : {MrzFormat::TD1, MrzFormat::TD2, MrzFormat::TD3}) {
            std::vector<LayoutSpec> &layouts = all[int(f)];
            layouts.push_back(makeLayout(f));
            if (const auto visa = mrz::mrzVisaFormatFor(f))
                layouts.push_back(makeLayout(*visa));
            const int optional = f == MrzFormat::TD1 ? 15 : f == MrzFormat::TD2 ? 7 : 0;
            for (int k = 2; k <= optional; ++k)
                layouts.push_back(makeLayout(f, k));
        }
        return all;
    }();
    std::vector<const LayoutSpec *> out;
    for (const LayoutSpec &spec : specs[int(format)])
        out.push_back(&spec);
    return out;
}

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

int checkDigitOf(const int *glyphs, int length);

bool bodyHolds(const FieldSpec &f, const int *glyphs, QDate today)
{
    if (f.grammar == Grammar::LongDocumentNumber) {
        int number[kLongestSearchedField];
        int n = 0;
        for (int i = 0; i < f.innerCheck; ++i)
            if (i != 9)
                number[n++] = glyphs[i];
        return checkDigitOf(number, n) == glyphs[f.innerCheck];
    }
    if (f.grammar == Grammar::DocumentNumber) {
        if (glyphs[0] == kFiller)
            return false;
        for (int i = 1; i < f.length; ++i)
            if (glyphs[i] != kFiller && glyphs[i - 1] == kFiller)
                return false;
        return true;
    }
    if (f.grammar == Grammar::Date) {
        static constexpr int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const int month = glyphs[2] * 10 + glyphs[3], day = glyphs[4] * 10 + glyphs[5];
        if (month < 1 || month > 12 || day < 1 || day > days[month - 1])
            return false;
        if (month != 2 || day != 29)
            return true;
        // Whether 29 February exists depends on the century the date falls in.
        const QString text = QString::number(glyphs[0] * 10 + glyphs[1]).rightJustified(2, u'0') + u"0229"_s;
        return mrz::mrzDate(text, f.dateKind, today).has_value();
    }
    return true;
}

int checkDigitOf(const int *glyphs, int length)
{
    static constexpr int weights[3] = {7, 3, 1};
    int sum = 0;
    for (int i = 0; i < length; ++i)
        sum += glyphValue(glyphs[i]) * weights[i % 3];
    return sum % 10;
}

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

// The field's texts that keep its grammar and check digit, most probable first: a best-first walk
// over the cells' glyphs ranked by probability. The cells are taken in the order of what their
// runner-up glyph costs, so that each text has one parent and at most three children, none more
// probable than it: the last changed cell moves one rank down; a last change at rank one moves to
// the next cell; or the next cell takes its second glyph.
FieldTexts searchField(const FieldSpec &f, const Zone &zone, const LayoutSpec &layout,
    const DecodeSettings &settings, QDate today)
{
    const int n = f.length;
    if (n > kLongestSearchedField)
        return {};
    std::vector<std::vector<std::pair<double, int>>> options(n);
    double start = 0;
    for (int i = 0; i < n; ++i) {
        const Cell &cell = zone.at(f.line, f.at(i));
        for (int g = 0; g < kMrzGlyphClasses; ++g)
            if (allowedAt(f, i, g))
                options[i].push_back({cell.logp[g], g});
        std::sort(options[i].begin(), options[i].end(), std::greater<>());
        start += options[i][0].first;
    }
    const std::vector<int> &weight = layout.compositeWeight[f.line];
    double bestCheck = 0;
    if (f.check >= 0) {
        const Cell &cell = zone.at(f.line, f.check);
        bestCheck = *std::max_element(cell.logp.begin(), cell.logp.begin() + 10);
        if (f.grammar == Grammar::PersonalNumber)
            bestCheck = std::max(bestCheck, cell.logp[kFiller]);
    }
    const double depth = std::log(settings.zoneDoubt * kSearchDepth);

    // Cells by how little their runner-up glyph costs.
    std::array<int, kLongestSearchedField> order;
    for (int i = 0; i < n; ++i)
        order[i] = i;
    // A cell that may hold one glyph only (the filler of a long number) comes last and never changes.
    auto runnerUpCost = [&](int i) {
        return options[i].size() > 1 ? options[i][0].first - options[i][1].first
                                     : std::numeric_limits<double>::infinity();
    };
    std::sort(
        order.begin(), order.begin() + n, [&](int a, int b) { return runnerUpCost(a) < runnerUpCost(b); });
    const int movable
        = int(std::count_if(options.begin(), options.end(), [](const auto &o) { return o.size() > 1; }));

    struct Node
    {
        double logp;
        std::array<uint8_t, kLongestSearchedField> rank; // by place in `order`
        int last;
        bool operator<(const Node &o) const { return logp < o.logp; }
    };
    std::priority_queue<Node> queue;
    queue.push({start, {}, -1});
    FieldTexts out;
    double best = kNever;
    int glyphs[kLongestSearchedField + 1];

    auto addText = [&](double logp, int check) {
        FieldText t;
        t.logp = logp;
        int residue = 0;
        for (int i = 0; i < n; ++i) {
            t.glyphs[i] = int8_t(glyphs[i]);
            residue += glyphValue(glyphs[i]) * weight[f.at(i)];
        }
        if (f.check >= 0) {
            t.glyphs[n] = int8_t(check);
            residue += glyphValue(check) * weight[f.check];
        }
        t.residue = residue % 10;
        out.texts.push_back(t);
        best = std::max(best, logp);
    };
    auto rankCost = [&](int place, int from, int to) {
        const auto &o = options[order[place]];
        return o[to].first - o[from].first;
    };

    for (int visited = 0; !queue.empty(); ++visited) {
        const Node node = queue.top();
        if (visited >= settings.fieldSearchBudget || (best != kNever && node.logp + bestCheck < best + depth))
            break;
        queue.pop();
        for (int j = 0; j < n; ++j)
            glyphs[order[j]] = options[order[j]][node.rank[j]].second;
        if (bodyHolds(f, glyphs, today)) {
            if (f.check < 0) {
                addText(node.logp, -1);
            } else {
                const Cell &cell = zone.at(f.line, f.check);
                const int digit = checkDigitOf(glyphs, n);
                addText(node.logp + cell.logp[digit], digit);
                // An empty personal number may print a filler for its check digit.
                if (f.grammar == Grammar::PersonalNumber
                    && std::all_of(glyphs, glyphs + n, [](int g) { return g == kFiller; }))
                    addText(node.logp + cell.logp[kFiller], kFiller);
            }
        }
        auto push = [&](Node child) {
            if (best != kNever && child.logp + bestCheck < best + depth)
                out.unsearched = std::max(out.unsearched, child.logp + bestCheck);
            else
                queue.push(child);
        };
        const int last = node.last;
        if (last >= 0 && node.rank[last] + 1 < int(options[order[last]].size())) {
            Node child = node;
            child.logp += rankCost(last, node.rank[last], node.rank[last] + 1);
            ++child.rank[last];
            push(child);
        }
        if (last + 1 < movable) {
            Node child = node;
            child.logp += rankCost(last + 1, 0, 1);
            child.rank[last + 1] = 1;
            child.last = last + 1;
            push(child);
            if (last >= 0 && node.rank[last] == 1) {
                child.logp -= rankCost(last, 0, 1);
                child.rank[last] = 0;
                push(child);
            }
        }
    }
    if (!queue.empty())
        out.unsearched = std::max(out.unsearched, queue.top().logp + bestCheck);
    return out;
}

// The best and runner-up texts of a field under no check digit: its grammar as a small automaton,
// walked with the two best paths kept per state.
struct UncheckedBest
{
    double logp[2] = {kNever, kNever};
    std::vector<int> glyphs[2];
};

constexpr int kNameStates = 7;

// The state after glyph `g` at `pos`, or -1 where the grammar has no such text.
int nextState(const FieldSpec &f, const LayoutSpec &layout, int state, int pos, int g)
{
    const bool filler = g == kFiller;
    switch (f.grammar) {
    case Grammar::DocumentCode:
        return pos > 0 || documentTypeAllowed(layout.format, g) ? 1 : -1;
    case Grammar::Code: {
        // 0 start, 1 letters, 2 digits, 3 the fill.
        if (filler)
            return 3;
        const int kind = isDigit(g) ? 2 : 1;
        return state == 0 || state == kind ? kind : -1;
    }
    case Grammar::Sex:
        return g == mrzGlyphIndex('F') || g == mrzGlyphIndex('M') || g == mrzGlyphIndex('X') || filler ? 1
                                                                                                       : -1;
    case Grammar::Names: {
        // 0 start, 1 primary word, 2 after one filler there, 3 after "<<", 4 secondary word,
        // 5 after one filler there, 6 the trailing fill.
        static constexpr int onLetter[kNameStates] = {1, 1, 1, 4, 4, 4, -1};
        static constexpr int onFiller[kNameStates] = {-1, 2, 3, 6, 5, 6, 6};
        if (isDigit(g))
            return -1;
        return filler ? onFiller[state] : onLetter[state];
    }
    default:
        break;
    }
    return 0;
}

bool accepts(const FieldSpec &f, int state)
{
    switch (f.grammar) {
    case Grammar::DocumentCode:
    case Grammar::Sex:
        return state == 1;
    case Grammar::Names:
        return state != 0;
    default:
        break;
    }
    return true;
}

UncheckedBest bestUnchecked(const FieldSpec &f, const Zone &zone, const LayoutSpec &layout)
{
    struct Path
    {
        double logp = kNever;
        int prevState = -1;
        int prevRank = 0;
        int glyph = 0;
    };
    using Column = std::array<std::array<Path, 2>, kNameStates>;
    std::vector<Column> table(f.length + 1);
    table[0][0][0].logp = 0;
    for (int pos = 0; pos < f.length; ++pos) {
        const Cell &cell = zone.at(f.line, f.at(pos));
        for (int s = 0; s < kNameStates; ++s) {
            for (int r = 0; r < 2; ++r) {
                const double base = table[pos][s][r].logp;
                if (base == kNever)
                    continue;
                for (int g = 0; g < kMrzGlyphClasses; ++g) {
                    const int next = nextState(f, layout, s, pos, g);
                    if (next < 0)
                        continue;
                    const Path p {base + cell.logp[g], s, r, g};
                    auto &slot = table[pos + 1][next];
                    if (p.logp > slot[0].logp) {
                        slot[1] = slot[0];
                        slot[0] = p;
                    } else if (p.logp > slot[1].logp) {
                        slot[1] = p;
                    }
                }
            }
        }
    }
    std::vector<std::pair<double, std::pair<int, int>>> ends;
    for (int s = 0; s < kNameStates; ++s)
        if (accepts(f, s))
            for (int r = 0; r < 2; ++r)
                if (table[f.length][s][r].logp != kNever)
                    ends.push_back({table[f.length][s][r].logp, {s, r}});
    std::sort(ends.begin(), ends.end(), std::greater<>());
    UncheckedBest out;
    for (int k = 0; k < 2 && k < int(ends.size()); ++k) {
        out.logp[k] = ends[k].first;
        std::vector<int> &glyphs = out.glyphs[k];
        glyphs.resize(f.length);
        auto [s, r] = ends[k].second;
        for (int pos = f.length; pos > 0; --pos) {
            const Path &p = table[pos][s][r];
            glyphs[pos - 1] = p.glyph;
            s = p.prevState;
            r = p.prevRank;
        }
    }
    return out;
}

// The best reading of a zone under one layout and one cut of its lines.
struct LayoutReading
{
    const LayoutSpec *layout = nullptr;
    std::vector<int> offset;
    double logp = kNever; // of the best valid zone; kNever when none was found
    std::vector<QString> lines;
    QList<FieldReading> fields;
    bool overruledUnderCheck = false;
    std::optional<MrzField> overruledField; // a field under no check whose grammar overrules a cell
};

// The texts of the checked fields already searched for a zone: the layouts of a format share most
// of their fields (a long document number changes two of five), so each is searched once per cut.
class FieldSearches
{
public:
    const FieldTexts &find(const FieldSpec &f, const LayoutSpec &layout, const Zone &zone,
        const DecodeSettings &settings, QDate today)
    {
        for (const Entry &e : m_entries)
            if (e.format == layout.format && e.offset == zone.offset[f.line] && sameCells(*e.field, f))
                return e.texts;
        m_entries.push_back(
            {layout.format, zone.offset[f.line], &f, searchField(f, zone, layout, settings, today)});
        return m_entries.back().texts;
    }

private:
    static bool sameCells(const FieldSpec &a, const FieldSpec &b)
    {
        return a.grammar == b.grammar && a.line == b.line && a.start == b.start && a.length == b.length
            && a.check == b.check && a.cells == b.cells && a.innerCheck == b.innerCheck;
    }
    struct Entry
    {
        MrzFormat format;
        int offset;
        const FieldSpec *field;
        FieldTexts texts;
    };
    std::deque<Entry> m_entries; // references handed out stay valid as it grows
};

LayoutReading readLayout(const LayoutSpec &layout, const Zone &zone, FieldSearches &searches,
    const DecodeSettings &settings, QDate today)
{
    LayoutReading out;
    out.layout = &layout;
    out.offset = zone.offset;
    const mrz::MrzLayout &shape = mrz::mrzLayout(layout.format);
    std::vector<std::vector<int>> chosen(shape.lineCount, std::vector<int>(shape.lineLength, -1));
    std::vector<std::vector<const FieldSpec *>> owner(
        shape.lineCount, std::vector<const FieldSpec *>(shape.lineLength, nullptr));
    double total = 0;

    // Fields under no check: each stands on its own.
    for (const FieldSpec &f : layout.fields) {
        if (f.checked())
            continue;
        const UncheckedBest b = bestUnchecked(f, zone, layout);
        if (b.logp[0] == kNever)
            return out;
        total += b.logp[0];
        for (int i = 0; i < f.length; ++i) {
            chosen[f.line][f.at(i)] = b.glyphs[0][i];
            owner[f.line][f.at(i)] = &f;
        }
        out.fields.push_back({f.field, {}, doubtOf(b.logp[0], b.logp[1])});
    }

    // Fields under check digits: their texts, tied by the composite's sum.
    std::vector<const FieldSpec *> members;
    std::vector<const FieldTexts *> texts;
    for (const FieldSpec &f : layout.fields) {
        if (!f.checked())
            continue;
        members.push_back(&f);
        texts.push_back(&searches.find(f, layout, zone, settings, today));
        if (texts.back()->texts.empty())
            return out;
    }
    std::array<double, 10> compositeLogp {};
    double bestComposite = 0;
    if (layout.compositeLine >= 0) {
        const Cell &cell = zone.at(layout.compositeLine, layout.compositePos);
        std::copy(cell.logp.begin(), cell.logp.begin() + 10, compositeLogp.begin());
        bestComposite = *std::max_element(compositeLogp.begin(), compositeLogp.end());
    }
    const int m = int(members.size());

    // The best combination of texts whose composite holds, with field `skipField` barred from text
    // `skipText`: a walk over the composite's residues.
    struct Combination
    {
        double logp = kNever;
        std::array<int, kMostCheckedFields> pick {};
        int residue = 0;
    };
    // Only a field's two best texts of each residue can take part in such a combination.
    std::vector<std::vector<int>> contenders(m);
    for (int k = 0; k < m; ++k) {
        std::array<std::array<int, 2>, 10> top;
        for (auto &t : top)
            t = {-1, -1};
        const std::vector<FieldText> &all = texts[k]->texts;
        for (int t = 0; t < int(all.size()); ++t) {
            auto &slot = top[all[t].residue];
            if (slot[0] < 0 || all[t].logp > all[slot[0]].logp) {
                slot[1] = slot[0];
                slot[0] = t;
            } else if (slot[1] < 0 || all[t].logp > all[slot[1]].logp) {
                slot[1] = t;
            }
        }
        for (const auto &slot : top)
            for (int t : slot)
                if (t >= 0)
                    contenders[k].push_back(t);
    }
    auto bestCombination = [&](int skipField, int skipText) {
        std::array<Combination, 10> by;
        by[0].logp = 0;
        for (int k = 0; k < m; ++k) {
            std::array<Combination, 10> next;
            for (int r = 0; r < 10; ++r) {
                if (by[r].logp == kNever)
                    continue;
                for (int t : contenders[k]) {
                    if (k == skipField && t == skipText)
                        continue;
                    const FieldText &ft = texts[k]->texts[t];
                    const int nr = (r + ft.residue) % 10;
                    const double lp = by[r].logp + ft.logp;
                    if (lp > next[nr].logp) {
                        next[nr].logp = lp;
                        next[nr].pick = by[r].pick;
                        next[nr].pick[k] = t;
                    }
                }
            }
            by = next;
        }
        Combination best;
        for (int r = 0; r < 10; ++r) {
            if (by[r].logp == kNever)
                continue;
            const double lp = by[r].logp + compositeLogp[r];
            if (lp > best.logp) {
                best = by[r];
                best.logp = lp;
                best.residue = r;
            }
        }
        return best;
    };
    const Combination best = bestCombination(-1, -1);
    if (best.logp == kNever)
        return out;
    total += best.logp;
    // The most any combination can take from each field, for bounding those the search left out.
    std::vector<double> mostOf(m);
    double mostOfAll = bestComposite;
    for (int k = 0; k < m; ++k) {
        mostOf[k] = texts[k]->unsearched;
        for (const FieldText &t : texts[k]->texts)
            mostOf[k] = std::max(mostOf[k], t.logp);
        mostOfAll += mostOf[k];
    }
    for (int k = 0; k < m; ++k) {
        const FieldSpec &f = *members[k];
        const FieldText &ft = texts[k]->texts[best.pick[k]];
        for (int i = 0; i < f.length; ++i) {
            chosen[f.line][f.at(i)] = ft.glyphs[i];
            owner[f.line][f.at(i)] = &f;
        }
        if (f.check >= 0) {
            chosen[f.line][f.check] = ft.glyphs[f.length];
            owner[f.line][f.check] = &f;
        }
        // The next valid zone that reads this field otherwise, or a bound on one built from a text
        // the search did not reach.
        const double other = bestCombination(k, best.pick[k]).logp;
        const double unsearched
            = texts[k]->unsearched == kNever ? kNever : texts[k]->unsearched + mostOfAll - mostOf[k];
        out.fields.push_back({f.field, {}, doubtOf(best.logp, std::max(other, unsearched))});
    }
    if (layout.compositeLine >= 0)
        chosen[layout.compositeLine][layout.compositePos] = best.residue;

    for (int l = 0; l < shape.lineCount; ++l) {
        QString line;
        for (int p = 0; p < shape.lineLength; ++p) {
            const int g = chosen[l][p];
            line += QChar(kMrzGlyphs[g]);
            const Cell &cell = zone.at(l, p);
            if (g == cell.top || doubtOf(cell.logp[cell.top], cell.logp[g]) >= settings.overruledShare)
                continue;
            const FieldSpec *f = owner[l][p];
            if (!f || f->checked())
                out.overruledUnderCheck = true;
            else if (!out.overruledField)
                out.overruledField = f->field;
        }
        out.lines.push_back(line);
    }
    for (FieldReading &r : out.fields) {
        for (const FieldSpec &f : layout.fields) {
            if (f.field != r.field)
                continue;
            r.text.clear();
            for (int i = 0; i < f.length; ++i)
                r.text += out.lines[f.line].at(f.at(i));
            if (f.check >= 0)
                r.text += out.lines[f.line].at(f.check);
        }
    }
    out.logp = total;
    return out;
}

// No reading of the zone under this layout and cut is more probable than this: each cell at its
// most probable glyph of those the layout lets it hold.
double upperBound(const LayoutSpec &layout, const Zone &zone)
{
    double bound = 0;
    for (size_t l = 0; l < layout.allowed.size(); ++l) {
        for (size_t p = 0; p < layout.allowed[l].size(); ++p) {
            const Cell &cell = zone.at(int(l), int(p));
            double most = kNever;
            for (int g = 0; g < kMrzGlyphClasses; ++g)
                if (layout.allowed[l][p] >> g & 1)
                    most = std::max(most, cell.logp[g]);
            bound += most;
        }
    }
    return bound;
}

std::optional<MrzFormat> documentFormatFor(const ZonePosteriors &zone, int extraCells)
{
    if (zone.empty())
        return std::nullopt;
    for (MrzFormat f : {MrzFormat::TD1, MrzFormat::TD2, MrzFormat::TD3}) {
        const mrz::MrzLayout &l = mrz::mrzLayout(f);
        if (int(zone.size()) != l.lineCount)
            continue;
        const int cells = int(zone.front().size());
        if (cells >= l.lineLength && cells <= l.lineLength + extraCells)
            return f;
    }
    return std::nullopt;
}

} // namespace

ZoneReading decodeZone(const ZonePosteriors &zone, const DecodeSettings &settings, QDate today)
{
    const auto format = documentFormatFor(zone, settings.extraCells);
    if (!format)
        return ZoneReading::refused(Refusal::ZoneUnclear);
    const mrz::MrzLayout &shape = mrz::mrzLayout(*format);
    for (const auto &line : zone)
        if (int(line.size()) < shape.lineLength || int(line.size()) > shape.lineLength + settings.extraCells)
            return ZoneReading::refused(Refusal::ZoneUnclear);

    const double floor = std::log(std::max(settings.probabilityFloor, std::numeric_limits<double>::min()));
    std::vector<std::vector<Cell>> cells(zone.size());
    for (size_t l = 0; l < zone.size(); ++l) {
        for (const GlyphPosterior &posterior : zone[l]) {
            Cell cell;
            for (int g = 0; g < kMrzGlyphClasses; ++g) {
                const double p = posterior[g];
                cell.logp[g]
                    = p > 0 && std::isfinite(p) ? std::max(floor, std::log(std::min(p, 1.0))) : floor;
                if (cell.logp[g] > cell.logp[cell.top])
                    cell.top = g;
            }
            cells[l].push_back(cell);
        }
    }

    const std::vector<const LayoutSpec *> layouts = layoutsFor(*format);

    // Every cut of the lines that drops their stray cells at either end, under every layout.
    struct Candidate
    {
        const LayoutSpec *layout;
        std::vector<int> offset;
        double bound;
    };
    std::vector<Candidate> candidates;
    Zone cut {&cells, std::vector<int>(zone.size(), 0)};
    for (;;) {
        for (const LayoutSpec *layout : layouts)
            candidates.push_back({layout, cut.offset, upperBound(*layout, cut)});
        size_t l = 0;
        for (; l < zone.size(); ++l) {
            if (cut.offset[l] < int(zone[l].size()) - shape.lineLength) {
                ++cut.offset[l];
                break;
            }
            cut.offset[l] = 0;
        }
        if (l == zone.size())
            break;
    }
    std::sort(candidates.begin(), candidates.end(),
        [](const Candidate &a, const Candidate &b) { return a.bound > b.bound; });
    // A candidate whose bound falls this far below the best reading so far is not read: its bound
    // stands in for it.
    const double hopeless = std::log(std::min(settings.zoneDoubt, settings.fieldDoubt) * kSearchDepth);
    std::vector<LayoutReading> readings;
    FieldSearches searches;
    double bestSoFar = kNever;
    for (const Candidate &c : candidates) {
        if (bestSoFar != kNever && c.bound < bestSoFar + hopeless) {
            LayoutReading bounded;
            bounded.layout = c.layout;
            bounded.offset = c.offset;
            bounded.logp = c.bound;
            readings.push_back(std::move(bounded));
            break;
        }
        readings.push_back(readLayout(*c.layout, Zone {&cells, c.offset}, searches, settings, today));
        bestSoFar = std::max(bestSoFar, readings.back().logp);
    }
    std::stable_sort(readings.begin(), readings.end(),
        [](const LayoutReading &a, const LayoutReading &b) { return a.logp > b.logp; });
    const LayoutReading &best = readings.front();
    if (best.logp == kNever || best.overruledUnderCheck)
        return ZoneReading::refused(Refusal::ChecksDoNotHold, best.fields);
    if (best.overruledField)
        return ZoneReading::refused(refusalFor(*best.overruledField), best.fields);

    // Another layout or cut of the lines that reads another zone nearly as well. The same zone
    // read under another cut (a line of one glyph throughout) backs the answer instead.
    const LayoutReading *next = nullptr;
    for (size_t i = 1; i < readings.size() && !next; ++i)
        if (readings[i].lines != best.lines)
            next = &readings[i];
    double doubt = next ? doubtOf(best.logp, next->logp) : 0;
    if (next) {
        if (next->layout->visa != best.layout->visa && doubt > settings.fieldDoubt)
            return ZoneReading::refused(Refusal::OtherFieldUncertain, best.fields);
        if (next->layout->longNumber != best.layout->longNumber && doubt > settings.zoneDoubt)
            return ZoneReading::refused(Refusal::DocumentNumberUncertain, best.fields);
        if (doubt > settings.zoneDoubt)
            return ZoneReading::refused(Refusal::ZoneUnclear, best.fields);
    }

    const FieldReading *worst = nullptr;
    double worstExcess = 0;
    for (const FieldReading &f : best.fields) {
        bool checked = false;
        for (const FieldSpec &spec : best.layout->fields)
            if (spec.field == f.field)
                checked = spec.checked();
        const double limit = checked ? settings.zoneDoubt : settings.fieldDoubt;
        doubt = std::max(doubt, f.doubt);
        if (f.doubt > limit && f.doubt / limit > worstExcess) {
            worst = &f;
            worstExcess = f.doubt / limit;
        }
    }
    if (worst)
        return ZoneReading::refused(refusalFor(worst->field), best.fields);

    QStringList lines;
    for (const QString &line : best.lines)
        lines << line;
    auto result = mrz::readMrz(lines, today);
    if (!result || !result->allChecksValid())
        return ZoneReading::refused(Refusal::ChecksDoNotHold, best.fields);
    return ZoneReading::answeredWith(std::move(*result), best.fields, doubt);
}
