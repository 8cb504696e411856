#include "field_search.h"

#include <algorithm>
#include <cmath>
#include <queue>

using namespace Qt::StringLiterals;

namespace mrzdecode {

namespace {

int checkDigitOf(const int *glyphs, int length)
{
    static constexpr int weights[3] = {7, 3, 1};
    int sum = 0;
    for (int i = 0; i < length; ++i)
        sum += glyphValue(glyphs[i]) * weights[i % 3];
    return sum % 10;
}

bool bodyHolds(const FieldPlace &f, const int *glyphs, QDate today)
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

constexpr int kNameStates = 7;

// The state after glyph `g` at `pos`, or -1 where the grammar has no such text.
int nextState(const FieldPlace &f, const ZoneLayout &layout, int state, int pos, int g)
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

bool accepts(const FieldPlace &f, int state)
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

bool sameCells(const FieldPlace &a, const FieldPlace &b)
{
    return a.grammar == b.grammar && a.line == b.line && a.start == b.start && a.length == b.length
        && a.check == b.check && a.cells == b.cells && a.innerCheck == b.innerCheck;
}

} // namespace

// A best-first walk over the cells' glyphs ranked by probability. The cells are taken in the order
// of what their runner-up glyph costs, so that each text has one parent and at most three children,
// none more probable than it: the last changed cell moves one rank down; a last change at rank one
// moves to the next cell; or the next cell takes its second glyph.
FieldTexts searchField(const FieldPlace &f, const Zone &zone, const ZoneLayout &layout,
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

UncheckedBest bestUnchecked(const FieldPlace &f, const Zone &zone, const ZoneLayout &layout)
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

const FieldTexts &FieldSearches::find(const FieldPlace &f, const ZoneLayout &layout, const Zone &zone,
    const DecodeSettings &settings, QDate today)
{
    for (const Entry &e : m_entries)
        if (e.format == layout.format && e.offset == zone.offset[f.line] && sameCells(*e.field, f))
            return e.texts;
    m_entries.push_back(
        {layout.format, zone.offset[f.line], &f, searchField(f, zone, layout, settings, today)});
    return m_entries.back().texts;
}

} // namespace mrzdecode
