#include "mrz_decoder.h"

#include "name_plausibility.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>

using namespace mrz;

namespace {

constexpr int kWeights[3] = {7, 3, 1};
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kFiller = OcrbTemplates::kClasses - 1;
using ClassSet = std::bitset<OcrbTemplates::kClasses>;

int valueOf(int cls)
{
    return mrzCharValue(QChar(OcrbTemplates::charOf(cls)));
}

ClassSet allowedSet(MrzCharClass cc)
{
    ClassSet s;
    for (int c = 0; c < OcrbTemplates::kClasses; ++c)
        s[c] = mrzCharAllowed(cc, QChar(OcrbTemplates::charOf(c)));
    return s;
}

ClassSet digitsOnly()
{
    return allowedSet(MrzCharClass::Digit);
}

// One cell under the composite check. A field's running sum lives in one of two slots: slot 0 for
// the document number, which in TD1 and TD2 may continue past other fields, slot 1 for the others.
struct Item
{
    int line = 0, pos = 0;
    int compositeWeight = 0; // 0 for the composite check digit itself
    bool compositeDigit = false;
    int slot = -1;
    int fieldWeight = 0;
    bool isCheck = false;
    ClassSet allowed;
};

// State: composite sum * 100 + slot 0 sum * 10 + slot 1 sum, all modulo 10.
constexpr int kStates = 1000;

int nextState(const Item &it, int state, int v)
{
    int comp = state / 100, s0 = state / 10 % 10, s1 = state % 10;
    if (it.compositeDigit) {
        if (v != comp)
            return -1;
        return s0 * 10 + s1;
    }
    comp = (comp + v * it.compositeWeight) % 10;
    if (it.slot >= 0) {
        int &s = it.slot == 0 ? s0 : s1;
        if (it.isCheck) {
            if (v != s)
                return -1;
            s = 0;
        } else {
            s = (s + v * it.fieldWeight) % 10;
        }
    }
    return comp * 100 + s0 * 10 + s1;
}

// One way the check digits may be laid out: the plain layout, or a long document number that
// continues for `extra` characters into the optional data.
struct Variant
{
    std::vector<Item> items;
    std::vector<std::vector<ClassSet>> allowed; // per cell, for cells under no check too
    std::vector<std::vector<bool>> checked;
    std::vector<std::pair<int, int>> numberCells; // cells that belong to the document number
    // Per cell, the check digits that cover it (its field's and the composite).
    std::vector<std::vector<std::vector<std::pair<int, int>>>> checkers;
};

Variant makeVariant(const MrzLayout &layout, int extra)
{
    Variant v;
    v.allowed.resize(layout.lineCount);
    v.checked.assign(layout.lineCount, std::vector<bool>(layout.lineLength));
    for (int l = 0; l < layout.lineCount; ++l)
        for (int p = 0; p < layout.lineLength; ++p)
            v.allowed[l].push_back(allowedSet(layout.classAt(l, p)));

    QList<MrzCheckRule> rules = layout.checks;
    const MrzCheckRule composite = rules.takeLast();
    MrzCheckRule &number = rules[0];
    for (const MrzSpan &s : number.spans)
        for (int i = 0; i < s.length; ++i)
            v.numberCells.emplace_back(s.line, s.start + i);
    v.numberCells.emplace_back(number.digit.line, number.digit.start);
    if (extra > 0) {
        // ICAO 9303: a filler where the check digit would be, the rest of the number at the start
        // of the optional data, its check digit, then a filler.
        const MrzSpan head = number.spans.front();
        const int line = number.digit.line,
                  start = number.digit.start + (layout.format == MrzFormat::TD1 ? 1 : 19);
        v.allowed[line][number.digit.start] = ClassSet().set(kFiller);
        for (int i = 0; i < extra; ++i) {
            v.allowed[line][start + i].reset(kFiller);
            v.numberCells.emplace_back(line, start + i);
        }
        v.allowed[line][start + extra] = digitsOnly();
        v.numberCells.emplace_back(line, start + extra);
        if (start + extra + 1 < layout.lineLength)
            v.allowed[line][start + extra + 1] = ClassSet().set(kFiller);
        number.spans = {head, MrzSpan {line, start, extra}};
        number.digit = MrzSpan {line, start + extra, 1};
    }

    for (const MrzSpan &span : composite.spans)
        for (int i = 0; i < span.length; ++i) {
            Item it;
            it.line = span.line;
            it.pos = span.start + i;
            it.compositeWeight = kWeights[v.items.size() % 3];
            v.items.push_back(it);
        }
    Item last;
    last.line = composite.digit.line;
    last.pos = composite.digit.start;
    last.compositeDigit = true;
    v.items.push_back(last);

    for (int f = 0; f < int(rules.size()); ++f) {
        const MrzCheckRule &rule = rules[f];
        const int slot = f == 0 ? 0 : 1;
        int k = 0;
        for (const MrzSpan &span : rule.spans)
            for (int i = 0; i < span.length; ++i, ++k)
                for (Item &it : v.items)
                    if (!it.compositeDigit && it.line == span.line && it.pos == span.start + i)
                        it.slot = slot, it.fieldWeight = kWeights[k % 3];
        for (Item &it : v.items)
            if (!it.compositeDigit && it.line == rule.digit.line && it.pos == rule.digit.start)
                it.slot = slot, it.isCheck = true;
    }
    for (Item &it : v.items) {
        it.allowed = v.allowed[it.line][it.pos];
        v.checked[it.line][it.pos] = true;
    }
    v.checkers.assign(layout.lineCount, std::vector<std::vector<std::pair<int, int>>>(layout.lineLength));
    for (const Item &it : v.items)
        if (!it.compositeDigit)
            v.checkers[it.line][it.pos].emplace_back(composite.digit.line, composite.digit.start);
    for (const MrzCheckRule &rule : rules)
        for (const MrzSpan &span : rule.spans)
            for (int i = 0; i < span.length; ++i)
                v.checkers[span.line][span.start + i].emplace_back(rule.digit.line, rule.digit.start);
    return v;
}

struct Solution
{
    float total = kInf;
    std::vector<int> classes; // per item
    // Best total with a different class at each item: min over those classes, and that class.
    std::vector<float> bestOther;
    std::vector<int> otherClass;
};

// Min-sum search over the items: the cheapest classes on which every check holds, and for each
// item the cheapest such text that differs there (forward and backward costs combined).
Solution solve(const Variant &v, const std::vector<std::vector<MrzCellScores>> &scores,
    const std::vector<std::vector<float>> &top)
{
    const auto &items = v.items;
    const int n = int(items.size());
    std::vector<std::vector<float>> fwd(n + 1, std::vector<float>(kStates, kInf));
    std::vector<std::vector<int>> from(n + 1, std::vector<int>(kStates, -1));
    fwd[0][0] = 0;
    for (int j = 0; j < n; ++j) {
        const Item &it = items[j];
        const MrzCellScores &s = scores[it.line][it.pos];
        const float t = top[it.line][it.pos];
        for (int state = 0; state < kStates; ++state) {
            const float base = fwd[j][state];
            if (base == kInf)
                continue;
            for (int c = 0; c < OcrbTemplates::kClasses; ++c) {
                if (!it.allowed[c])
                    continue;
                const int ns = nextState(it, state, valueOf(c));
                if (ns < 0)
                    continue;
                const float nc = base + (t - s[c]);
                if (nc < fwd[j + 1][ns]) {
                    fwd[j + 1][ns] = nc;
                    from[j + 1][ns] = state * 64 + c;
                }
            }
        }
    }
    Solution out;
    if (fwd[n][0] == kInf)
        return out;
    out.total = fwd[n][0];
    out.classes.resize(n);
    for (int j = n, state = 0; j > 0; --j) {
        out.classes[j - 1] = from[j][state] % 64;
        state = from[j][state] / 64;
    }

    // Backward: cheapest completion from each state to the end with every check holding.
    std::vector<float> bwd(kStates, kInf), prev(kStates);
    bwd[0] = 0;
    out.bestOther.assign(n, kInf);
    out.otherClass.assign(n, -1);
    for (int j = n - 1; j >= 0; --j) {
        const Item &it = items[j];
        const MrzCellScores &s = scores[it.line][it.pos];
        const float t = top[it.line][it.pos];
        prev = bwd;
        std::fill(bwd.begin(), bwd.end(), kInf);
        for (int state = 0; state < kStates; ++state) {
            const float before = fwd[j][state];
            if (before == kInf)
                continue;
            for (int c = 0; c < OcrbTemplates::kClasses; ++c) {
                if (!it.allowed[c])
                    continue;
                const int ns = nextState(it, state, valueOf(c));
                if (ns < 0 || prev[ns] == kInf)
                    continue;
                const float rest = (t - s[c]) + prev[ns];
                bwd[state] = std::min(bwd[state], rest);
                if (c != out.classes[j] && before + rest < out.bestOther[j])
                    out.bestOther[j] = before + rest, out.otherClass[j] = c;
            }
        }
    }
    return out;
}

// Whether (winner, rival) is one of the pairs, each given as two characters ("OD").
bool isPair(std::initializer_list<const char *> pairs, int winner, int rival)
{
    const char w = OcrbTemplates::charOf(winner), r = OcrbTemplates::charOf(rival);
    return std::any_of(pairs.begin(), pairs.end(), [&](const char *p) { return p[0] == w && p[1] == r; });
}

// Look-alike pairs whose first glyph, beating the second by a small lead, is the one printed: on
// about 29,000 name cells of generated phone photos such leads were right every time (O over D or
// Q, E over F, < over K: blur and glare blot out D's corners, Q's tail and K's upright, they do not
// draw them), while the reverse (Q over O, K over <, F over E, and M over H, see below) were wrong.
// R over A too: where A was printed (19,626 name cells of 10,700 hard phone photos) R led it by
// 0.017 at most, once. And glyphs that never beat the other where it was printed, on those photos:
// N a printed M (7,157 cells), H a printed M, B a printed R (8,475) or D (2,583), E a printed Z.
bool trustedLead(int winner, int rival)
{
    return isPair(
        {"OD", "OQ", "EF", "<K", "GQ", "NH", "IZ", "ZI", "RA", "NM", "HM", "BR", "BD", "EZ"}, winner, rival);
}

// The reverse: pairs whose first glyph beat the second by up to 0.065 where the second was printed,
// and where it was printed itself led by more than 0.06 (M over H, and the others below).
bool greedyLead(int winner, int rival)
{
    return isPair({"MH", "MN", "WH", "K<", "QO", "FE", "WU", "WN", "AR", "QG", "JU", "U0"}, winner, rival);
}

// Pairs whose second glyph has every stroke of the first and more (I is T with a foot, U is J with a
// left upright): glare fading part of the second leaves the first.
bool lacksStrokesOf(int glyph, int other)
{
    return isPair({"TI", "JU"}, glyph, other);
}

// Pairs whose first glyph still matches well where glare fades the strokes the second has beyond
// it (E's foot leaves an F).
bool fadesInto(int glyph, int other)
{
    return isPair({"FE"}, glyph, other);
}

// The same where the second glyph is the first one's runner-up: Z's foot and the lower half of its
// stroke leave a T (at 0.863 against Z's 0.830, a surname ZHOU read THOU), while a T whose
// runner-up is another glyph is no faded Z.
bool fadesIntoRunnerUp(int glyph, int other)
{
    return fadesInto(glyph, other) || isPair({"TZ"}, glyph, other);
}

// Pairs whose first glyph, read in a name's cell, may stand for the second: blur, heavy toner or a
// security line drew the strokes it has more (see `greedyLead`), or glare faded those of the
// second (see `lacksStrokesOf`, `fadesIntoRunnerUp`), and a faded I's upright can leave a Z's
// diagonal (MARZA for MARIA, Z leading by 0.039).
bool standsFor(int glyph, int other)
{
    return greedyLead(glyph, other) || lacksStrokesOf(glyph, other) || fadesIntoRunnerUp(glyph, other)
        || isPair({"ZI"}, glyph, other);
}

// Characters that blur, glare and low resolution turn into each other, either way.
bool lookAlike(int a, int b)
{
    static const char *const groups[] = {"O0DQ", "S5", "B8", "R8", "Z2", "I1", "G6"};
    const char x = OcrbTemplates::charOf(a), y = OcrbTemplates::charOf(b);
    return std::any_of(std::begin(groups), std::end(groups),
        [&](const char *g) { return x != y && std::strchr(g, x) && std::strchr(g, y); });
}

// Where the issuing state and the nationality begin: line and position of their three cells.
std::vector<std::pair<int, int>> countryFields(MrzFormat format)
{
    if (format == MrzFormat::TD1)
        return {{0, 2}, {1, 15}};
    return {{0, 2}, {1, 10}};
}

// The codes a passport may carry there, padded with fillers to three characters ("D<<").
const std::vector<const char *> &countryCodes()
{
    static const std::vector<const char *> codes = [] {
        static const char *const table[] = {
#include "mrz_country_codes.inc"
        };
        static std::vector<std::string> padded;
        for (const char *c : table)
            padded.push_back((std::string(c) + "<<<").substr(0, 3));
        std::vector<const char *> out;
        for (const std::string &c : padded)
            out.push_back(c.c_str());
        return out;
    }();
    return codes;
}

// See `mrzMostOLikeZero`.
float mostOLikeZero(const MrzLayout &layout, const std::vector<std::vector<MrzCellScores>> &scores,
    const MrzDecoderLimits &limits)
{
    const int zero = OcrbTemplates::classOf('0'), o = OcrbTemplates::classOf('O');
    float mostLikeO = -kInf;
    int zeros = 0;
    for (int l = 0; l < layout.lineCount; ++l)
        for (int p = 0; p < layout.lineLength; ++p) {
            const MrzCellScores &s = scores[l][p];
            if (allowedSet(layout.classAt(l, p)) != digitsOnly()
                || std::max_element(s.begin(), s.begin() + 10) - s.begin() != zero || s[zero] < limits.seen)
                continue;
            mostLikeO = std::max(mostLikeO, s[o] - s[zero]);
            ++zeros;
        }
    return zeros < 2 ? -kInf : mostLikeO;
}

// Blur, heavy toner or a grid a little off make every 0 of a zone match O better, by as much as the
// zone's own dates show. Where a 0 or an O may stand, a cell whose O leads its 0 by clearly less
// than it does in the most O-like 0 of the dates (and of at least two of them) shows a 0: it is
// scored as one that leads O by `zeroOverO`, so that the check digits weigh it as the 0 it is.
std::vector<std::vector<MrzCellScores>> zerosAsTheZoneShowsThem(const MrzLayout &layout,
    const std::vector<std::vector<MrzCellScores>> &scores, const MrzDecoderLimits &limits)
{
    const int zero = OcrbTemplates::classOf('0'), o = OcrbTemplates::classOf('O');
    const float mostLikeO = mostOLikeZero(layout, scores, limits);
    std::vector<std::vector<MrzCellScores>> out = scores;
    if (mostLikeO == -kInf)
        return out;
    for (int l = 0; l < layout.lineCount; ++l)
        for (int p = 0; p < layout.lineLength; ++p) {
            const ClassSet allowed = allowedSet(layout.classAt(l, p));
            MrzCellScores &s = out[l][p];
            const auto best = std::max_element(s.begin(), s.end()) - s.begin();
            if (!allowed[zero] || !allowed[o] || s[zero] < limits.seen || (best != o && best != zero)
                || s[o] - s[zero] > mostLikeO - limits.zeroBelowZone)
                continue;
            s[o] = std::min(s[o], s[zero] - limits.zeroOverO);
        }
    return out;
}

} // namespace

bool mrzIsCountryCode(const QString &code)
{
    const QByteArray padded = (code.toLatin1() + "<<<").left(3);
    return std::any_of(countryCodes().begin(), countryCodes().end(),
        [&](const char *c) { return std::memcmp(c, padded.constData(), 3) == 0; });
}

bool mrzFieldMayBeLeftOut(const QString &field)
{
    return field == QLatin1String("document type") || field == QLatin1String("personal number")
        || field == QLatin1String("optional data");
}

float mrzMostOLikeZero(
    MrzFormat format, const std::vector<std::vector<MrzCellScores>> &lines, const MrzDecoderLimits &limits)
{
    return mostOLikeZero(mrzLayout(format), lines, limits);
}

bool mrzGreedyLead(int winner, int rival)
{
    return greedyLead(winner, rival);
}

QString mrzFieldName(MrzFormat format, int line, int pos)
{
    if (format == MrzFormat::TD1) {
        if (line == 2)
            return "name";
        if (line == 0)
            return pos < 2 ? "document type"
                : pos < 5  ? "issuing state"
                : pos < 15 ? "document number"
                           : "optional data";
        return pos < 7 ? "birth date"
            : pos == 7 ? "sex"
            : pos < 15 ? "expiry date"
            : pos < 18 ? "nationality"
            : pos < 29 ? "optional data"
                       : "final check digit";
    }
    const bool td3 = format == MrzFormat::TD3;
    if (line == 0)
        return pos < 2 ? "document type" : pos < 5 ? "issuing state" : "name";
    if (pos < 10)
        return "document number";
    if (pos < 13)
        return "nationality";
    if (pos < 20)
        return "birth date";
    if (pos == 20)
        return "sex";
    if (pos < 28)
        return "expiry date";
    if (pos == (td3 ? 43 : 35))
        return "final check digit";
    return td3 ? "personal number" : "optional data";
}

MrzDecoding decodeMrz(MrzFormat format, const std::vector<std::vector<MrzCellScores>> &cellScores,
    const MrzDecoderLimits &limits, const std::vector<std::vector<bool>> *steady,
    const std::vector<std::vector<float>> *contrast, const std::vector<std::vector<MrzPlainPairs>> *plain)
{
    const MrzLayout &layout = mrzLayout(format);
    MrzDecoding out;
    const std::vector<std::vector<MrzCellScores>> scores
        = zerosAsTheZoneShowsThem(layout, cellScores, limits);
    // Costs count from the best glyph of the cell whatever its class, so that layouts that allow
    // different characters somewhere compare fairly.
    std::vector<std::vector<float>> top(layout.lineCount, std::vector<float>(layout.lineLength));
    for (int l = 0; l < layout.lineCount; ++l)
        for (int p = 0; p < layout.lineLength; ++p)
            top[l][p] = *std::max_element(scores[l][p].begin(), scores[l][p].end());

    std::vector<Variant> variants {makeVariant(layout, 0)};
    // A filler where the number's check digit belongs may mean a number longer than nine.
    if (format != MrzFormat::TD3) {
        const MrzSpan digit = layout.checks.front().digit;
        const MrzCellScores &s = scores[digit.line][digit.start];
        float bestDigit = -1;
        for (int c = 0; c < 10; ++c)
            bestDigit = std::max(bestDigit, s[c]);
        if (s[kFiller] > bestDigit - 0.1f)
            for (int extra = 1; extra <= 7; ++extra)
                variants.push_back(makeVariant(layout, extra));
    }
    std::vector<Solution> solutions;
    int bestVariant = -1;
    for (const Variant &v : variants) {
        solutions.push_back(solve(v, scores, top));
        if (solutions.back().total < kInf
            && (bestVariant < 0 || solutions.back().total < solutions[bestVariant].total))
            bestVariant = int(solutions.size()) - 1;
    }
    if (bestVariant < 0)
        return out;
    out.found = true;
    const Variant &v = variants[bestVariant];
    const Solution &best = solutions[bestVariant];

    std::vector<std::vector<int>> choice(layout.lineCount, std::vector<int>(layout.lineLength, -1));
    std::vector<std::vector<float>> margin(layout.lineCount, std::vector<float>(layout.lineLength, kInf));
    // Per cell under a check, the class the best other reading that keeps the checks holding puts
    // there.
    std::vector<std::vector<int>> otherClass(layout.lineCount, std::vector<int>(layout.lineLength, -1));
    for (int j = 0; j < int(v.items.size()); ++j) {
        const Item &it = v.items[j];
        choice[it.line][it.pos] = best.classes[j];
        margin[it.line][it.pos] = best.bestOther[j] - best.total;
        otherClass[it.line][it.pos] = best.otherClass[j];
    }
    // Another layout of the check digits that reads nearly as well leaves the number in doubt.
    float otherVariant = kInf;
    for (int i = 0; i < int(solutions.size()); ++i)
        if (i != bestVariant)
            otherVariant = std::min(otherVariant, solutions[i].total - best.total);
    for (auto [l, p] : v.numberCells)
        margin[l][p] = std::min(margin[l][p], otherVariant);

    auto fieldOf = [&](int l, int p) {
        const bool number
            = std::find(v.numberCells.begin(), v.numberCells.end(), std::pair(l, p)) != v.numberCells.end();
        return number ? QString("document number") : mrzFieldName(format, l, p);
    };
    auto bestAllowed = [&](int l, int p) {
        int b = -1;
        for (int c = 0; c < OcrbTemplates::kClasses; ++c)
            if (v.allowed[l][p][c] && (b < 0 || scores[l][p][c] > scores[l][p][b]))
                b = c;
        return b;
    };
    // A check only vouches for its cells when its digit can be seen: a digit hidden by glare takes
    // whatever value makes the sum hold, whatever the other cells show.
    std::vector<std::vector<bool>> vouched = v.checked;
    for (int l = 0; l < layout.lineCount; ++l)
        for (int p = 0; p < layout.lineLength; ++p) {
            if (!v.checked[l][p] || v.checkers[l][p].empty())
                continue;
            bool seen = false;
            for (auto [dl, dp] : v.checkers[l][p])
                seen = seen || top[dl][dp] >= limits.seen;
            vouched[l][p] = seen;
        }
    auto plainlyShown = [&](int l, int p, int shown, int ruledOut) {
        if (!plain || shown < 0 || ruledOut < 0)
            return false;
        const MrzPlainPairs &pairs = (*plain)[l][p];
        return std::find(pairs.begin(), pairs.end(), std::pair(shown, ruledOut)) != pairs.end();
    };
    for (int l = 0; l < layout.lineCount; ++l)
        for (int p = 0; p < layout.lineLength; ++p) {
            if (vouched[l][p])
                continue;
            // Under no check that can be trusted: the best allowed glyph, as far ahead as it is of
            // the next one.
            const MrzCellScores &s = scores[l][p];
            const int b = bestAllowed(l, p);
            float rival = -1;
            int rivalClass = -1;
            for (int c = 0; c < OcrbTemplates::kClasses; ++c)
                if (c != b && v.allowed[l][p][c] && s[c] > rival)
                    rival = s[c], rivalClass = c;
            if (v.checked[l][p] && choice[l][p] != b) {
                margin[l][p] = s[choice[l][p]] - s[b]; // overruled by a check that cannot be seen
                continue;
            }
            choice[l][p] = b;
            margin[l][p] = s[b] - rival;
            // OCR-B's I and T differ only by the foot serif and the width of the top bar, the first
            // things glare and blur take away: between those two a lead counts for half, unless the
            // strokes where they differ plainly show the same glyph. Glare only takes strokes away:
            // in a faded cell, an I that leads T has kept its foot, and the lead counts in full (a
            // foot a security line draws is left to the name, below).
            const char pair[2]
                = {OcrbTemplates::charOf(b), rivalClass >= 0 ? OcrbTemplates::charOf(rivalClass) : ' '};
            const bool fadedI = pair[0] == 'I' && contrast && (*contrast)[l][p] < limits.faded;
            if (((pair[0] == 'I' && pair[1] == 'T') || (pair[0] == 'T' && pair[1] == 'I'))
                && !plainlyShown(l, p, b, rivalClass) && !fadedI)
                margin[l][p] /= 2;
        }

    // Issuing state and nationality are codes from a known list: the three cells are read together
    // as the valid code they match best, as far ahead as that is of the next valid code. The list
    // may only settle cells that are close calls; a code the cells clearly show otherwise is not
    // believed to be some other code.
    std::vector<std::pair<int, int>> countryCells;
    // The country fields each cell of which shows a glyph and shows the code's glyph nearly best.
    QSet<QString> codeShown;
    for (auto [l, p] : countryFields(format)) {
        float best = -kInf, second = -kInf;
        const char *bestCode = nullptr;
        for (const char *code : countryCodes()) {
            float sum = 0;
            for (int i = 0; i < 3; ++i)
                sum += scores[l][p + i][OcrbTemplates::classOf(code[i])];
            if (sum > best)
                second = best, best = sum, bestCode = code;
            else if (sum > second)
                second = sum;
        }
        bool overruled = false;
        bool unsteadyCode = false;
        bool unseen = false;
        for (int i = 0; i < 3; ++i) {
            const int b = bestAllowed(l, p + i), c = OcrbTemplates::classOf(bestCode[i]);
            if (scores[l][p + i][b] - scores[l][p + i][c] > limits.nearTie)
                overruled = true;
            unsteadyCode = unsteadyCode || (steady && !(*steady)[l][p + i]);
            unseen = unseen || scores[l][p + i][c] < limits.seen;
            choice[l][p + i] = c;
            countryCells.emplace_back(l, p + i);
        }
        if (!overruled && !unseen)
            codeShown.insert(mrzFieldName(format, l, p));
        const float lead = overruled ? -1.0f : best - second;
        for (int i = 0; i < 3; ++i)
            margin[l][p + i] = unsteadyCode ? lead * limits.uncheckedMargin / limits.unsteadyMargin : lead;
    }
    auto isCountryCell = [&](int l, int p) {
        return std::find(countryCells.begin(), countryCells.end(), std::pair(l, p)) != countryCells.end();
    };
    // Whether the code read around the country cell (l, p) would be no code at all with k there.
    auto noCodeWith = [&](int l, int p, int k) {
        for (auto [fl, fp] : countryFields(format)) {
            if (fl != l || p < fp || p >= fp + 3)
                continue;
            QString code;
            for (int i = 0; i < 3; ++i)
                code += QChar(OcrbTemplates::charOf(fp + i == p ? k : choice[l][fp + i]));
            return !mrzIsCountryCode(code);
        }
        return false;
    };

    // Fields some cell of which the checks overruled.
    QSet<QString> corrected;
    for (int l = 0; l < layout.lineCount; ++l)
        for (int p = 0; p < layout.lineLength; ++p)
            if (choice[l][p] != bestAllowed(l, p) && !isCountryCell(l, p))
                corrected.insert(fieldOf(l, p));
    auto rivalOf = [&](int l, int p, int c) {
        int r = c == 0 ? 1 : 0;
        for (int k = 0; k < OcrbTemplates::kClasses; ++k)
            if (k != c && v.allowed[l][p][k] && scores[l][p][k] > scores[l][p][r])
                r = k;
        return r;
    };
    std::vector<std::vector<bool>> checkDigit(layout.lineCount, std::vector<bool>(layout.lineLength));
    for (const Item &it : v.items)
        if (it.isCheck || it.compositeDigit)
            checkDigit[it.line][it.pos] = true;
    auto codeOf = [&](std::pair<int, int> field) {
        QString code;
        for (int i = 0; i < 3; ++i)
            code += QChar(OcrbTemplates::charOf(choice[field.first][field.second + i]));
        return code;
    };
    // Most documents are issued by the holder's own state: where the issuing state reads as the
    // nationality does, a doubt over one of the two codes that the other code is read clear of is
    // settled by it (see below).
    const bool sameCodes = codeOf(countryFields(format)[0]) == codeOf(countryFields(format)[1]);
    QMap<QString, float> countryDoubt;
    auto recordDoubt = [&](const QString &field, float m) {
        if (mrzFieldMayBeLeftOut(field)) {
            if (!out.unsureFields.contains(field))
                out.unsureFields << field;
        } else {
            if (out.doubtfulField.isEmpty() || m < out.doubtfulMargin) {
                out.doubtfulField = field;
                out.doubtfulMargin = m;
            }
            if (!out.doubtfulFields.contains(field))
                out.doubtfulFields << field;
        }
    };
    auto doubt = [&](const QString &field, float m) {
        if (sameCodes && (field == QLatin1String("issuing state") || field == QLatin1String("nationality"))) {
            countryDoubt[field] = std::min(countryDoubt.value(field, kInf), m);
            return;
        }
        recordDoubt(field, m);
    };
    // A name's cell (l, p) in doubt, showing c: the glyphs it may show are c and every other the
    // cell matches nearly as well, any letter where it shows no glyph at all.
    auto nameCellInDoubt = [&](int l, int p, int c) {
        const MrzCellScores &s = scores[l][p];
        const float best = s[bestAllowed(l, p)];
        MrzDecoding::CellDoubt cell {l, p, QString(QChar(OcrbTemplates::charOf(c)))};
        for (int k = 10; k < OcrbTemplates::kClasses; ++k)
            if (k != c && v.allowed[l][p][k] && (best < limits.seen || s[k] >= best - limits.nameAlternative))
                cell.glyphs += QChar(OcrbTemplates::charOf(k));
        out.nameDoubts << cell;
    };
    // How likely, as a name (natural log), the word around the name's cell (l, p) is with the glyph
    // k there; `text` holds the line's cells before p. A filler there ends the word before the
    // cell and starts another after it.
    auto wordOdds = [&](int l, int p, const QString &text, int k) {
        auto letterAt = [&](int q) {
            const int x = q < p ? OcrbTemplates::classOf(text[q].toLatin1()) : choice[l][q];
            return x >= 10 && x != kFiller ? OcrbTemplates::charOf(x) : '\0';
        };
        auto inName = [&](int q) { return fieldOf(l, q) == QLatin1String("name") && letterAt(q); };
        QString before, after;
        for (int q = p - 1; q >= 0 && inName(q); --q)
            before.prepend(QChar(letterAt(q)));
        for (int q = p + 1; q < layout.lineLength && inName(q); ++q)
            after += QChar(letterAt(q));
        const NamePlausibility &names = NamePlausibility::builtIn();
        if (k == kFiller)
            return (before.isEmpty() ? 0 : names.logProbability(before))
                + (after.isEmpty() ? 0 : names.logProbability(after));
        return names.logProbability(before + QChar(OcrbTemplates::charOf(k)) + after);
    };
    // Whether the letter c, the best glyph of a name's cell (l, p), makes its word far likelier as a
    // name than every glyph within `reach` of it there does: a near tie between look-alikes a reader
    // of names settles at once (HUGO, not HUGD). Never the other way round: a name cut short by a
    // letter taken for a filler is often as likely as the whole name.
    auto nameSettles = [&](int l, int p, const QString &text, int c, float reach) {
        const MrzCellScores &s = scores[l][p];
        if (c < 10 || c == kFiller || c != bestAllowed(l, p))
            return false;
        auto odds = [&](int k) { return wordOdds(l, p, text, k); };
        const double own = odds(c);
        bool contender = false;
        for (int k = 0; k < OcrbTemplates::kClasses; ++k) {
            if (k == c || !v.allowed[l][p][k] || s[c] - s[k] >= reach)
                continue;
            if (k < 10)
                return false;
            const double lead = own - odds(k);
            if (qEnvironmentVariableIsSet("KELMOR_OCR_CELLS"))
                qWarning("name %d:%d %c over %c (%.3f): odds %.2f", l, p, OcrbTemplates::charOf(c),
                    OcrbTemplates::charOf(k), s[k], lead);
            if (lead < limits.nameOdds)
                return false;
            contender = true;
        }
        return contender;
    };
    // How well each look-alike letter matches the digits of this zone printed where only digits
    // may stand (dates, check digits): the most it comes to lead the digit read there.
    constexpr int K = OcrbTemplates::kClasses;
    std::vector<float> letterOverDigit(K * 10, -kInf);
    for (int l = 0; l < layout.lineCount; ++l)
        for (int p = 0; p < layout.lineLength; ++p) {
            const int d = choice[l][p];
            const MrzCellScores &s = scores[l][p];
            if (v.allowed[l][p] != digitsOnly() || d < 0 || d >= 10 || s[d] < limits.seen)
                continue;
            for (int k = 10; k < kFiller; ++k)
                if (lookAlike(k, d))
                    letterOverDigit[k * 10 + d] = std::max(letterOverDigit[k * 10 + d], s[k] - s[d]);
        }
    // How far this zone's print leans the digit d towards its look-alike letter c: the most c
    // leads d where only d may stand (nothing where no such d was seen).
    auto digitLean = [&](int c, int d) {
        const float lean = letterOverDigit[c * 10 + d];
        return lean == -kInf ? 0.0f : lean;
    };
    // Whether the cheapest other reading that keeps the checks holding and swaps the letter c at
    // (l, p) for its look-alike digit d does so by swapping back, in the same field, a d the best
    // reading shows for c: the two swaps then cost exactly what that reading costs.
    auto swapsBackElsewhere = [&](int l, int p, int c, int d) {
        const float atCell = scores[l][p][c] - scores[l][p][d];
        for (int q = 0; q < layout.lineLength; ++q)
            if (q != p && vouched[l][q] && choice[l][q] == d && d == bestAllowed(l, q) && v.allowed[l][q][c]
                && fieldOf(l, q) == fieldOf(l, p)
                && std::abs(atCell + scores[l][q][d] - scores[l][q][c] - margin[l][p]) < 1e-4f)
                return true;
        return false;
    };
    double sum = 0;
    QMap<QString, QList<float>> fieldCorrections;
    QMap<QString, int> unseenUnderCheck;
    QSet<QString> fadedUnderCheck;
    QStringList lines;
    for (int l = 0; l < layout.lineCount; ++l) {
        QString text;
        for (int p = 0; p < layout.lineLength; ++p) {
            const MrzCellScores &s = scores[l][p];
            const int b = bestAllowed(l, p);
            sum += s[b];
            out.weakestCell = std::min(out.weakestCell, s[b]);
            const float cellContrast = contrast ? (*contrast)[l][p] : 1.0f;
            // Glare or shadow took much of this cell's ink (see `MrzDecoderLimits::faded`).
            const bool faded = cellContrast < limits.faded;
            // A name's given names are followed by fillers only: once the name so far holds the "<<"
            // that ends its primary part and ends in "<<" again (or in "<<<"), every cell left is a
            // filler, however faint glare leaves it, unless it plainly shows a letter. A cell that
            // shows nothing like a filler (past the line's end) is not one.
            if (!vouched[l][p] && s[kFiller] >= limits.seen
                && mrzFieldName(format, l, p) == QLatin1String("name")) {
                const QString name = text.mid(format == MrzFormat::TD1 ? 0 : 5);
                if (name.endsWith(QLatin1String("<<"))
                    && (name.endsWith(QLatin1String("<<<"))
                        || name.chopped(2).contains(QLatin1String("<<")))) {
                    if (b != kFiller && s[b] - s[kFiller] > limits.nearTie && s[b] >= limits.fadedMatch
                        && !faded) {
                        doubt(QStringLiteral("name"), -1.0f);
                        nameCellInDoubt(l, p, kFiller);
                    }
                    choice[l][p] = kFiller;
                    text += u'<';
                    continue;
                }
            }
            const int c = choice[l][p];
            text += QChar(OcrbTemplates::charOf(c));
            if (qEnvironmentVariableIsSet("KELMOR_OCR_CELLS")
                && (margin[l][p] < 0.15f || cellContrast < 0.7f
                    || (qEnvironmentVariable("KELMOR_OCR_CELLS") == QLatin1String("all") && !vouched[l][p])))
                qWarning("cell %d:%d %c score %.3f margin %.3f checked %d vouched %d contrast %.2f steady %d "
                         "rival %c %.3f plain %d",
                    l, p, OcrbTemplates::charOf(c), s[c], margin[l][p], int(v.checked[l][p]),
                    int(vouched[l][p]), cellContrast, int(!steady || (*steady)[l][p]),
                    OcrbTemplates::charOf(rivalOf(l, p, c)), s[rivalOf(l, p, c)],
                    int(plainlyShown(l, p, c, rivalOf(l, p, c))));
            if (c != b && !isCountryCell(l, p)) {
                const float given = s[b] - s[c];
                ++out.corrections;
                // A cell that shows no glyph (a check digit off the page's edge) gives up nothing seen.
                if (s[b] >= limits.seen)
                    out.worstCorrection = std::max(out.worstCorrection, given);
                fieldCorrections[fieldOf(l, p)] << given;
                if (s[b] >= limits.seen && given > limits.plainCorrection)
                    doubt(fieldOf(l, p), -given);
            }
            out.weakestMargin = std::min(out.weakestMargin, margin[l][p]);
            const bool unsteady = steady && !(*steady)[l][p];
            const float unchecked = unsteady ? limits.unsteadyMargin : limits.uncheckedMargin;
            const int rival = rivalOf(l, p, c);
            float needed = vouched[l][p] ? limits.margin
                : c == b && !isCountryCell(l, p) && (plainlyShown(l, p, c, rival) || trustedLead(c, rival))
                ? unchecked * limits.plainShare
                : unchecked;
            // A glyph that holds most of another's strokes and more (M over H or N, K over a
            // filler, Q over O) also wins where blur, heavy toner or a security line fill in the
            // difference: it only stands by a wide lead over that glyph, runner-up or not.
            // Under a check the same holds against a glyph of the same check value (U for 0), which
            // the check cannot tell apart. In a country code a glyph that makes the code no code is
            // no rival: A over R in ITA stands.
            float m = margin[l][p];
            if (c == b)
                for (int k = 0; k < OcrbTemplates::kClasses; ++k)
                    if (k != c && v.allowed[l][p][k] && greedyLead(c, k) && s[c] - s[k] < limits.blobMargin
                        && (!vouched[l][p] || valueOf(k) % 10 == valueOf(c) % 10)
                        && !(isCountryCell(l, p) && noCodeWith(l, p, k))) {
                        needed = std::max(needed, limits.blobMargin);
                        m = std::min(m, s[c] - s[k]);
                    }
            // Under a check, another reading whose checks hold as well and which only swaps this cell
            // and others for look-alikes, each nearly as likely, cannot be told from this one (O774O
            // for 07740 in a document number: the two swaps' values cancel in the check).
            const int other = otherClass[l][p];
            // A 0 that leads O is what was printed, where the checks overrule no cell of its field.
            // A 0 the zone's lean showed leads by exactly `zeroOverO`, give or take a rounding.
            constexpr float kRounding = 1e-5f;
            const bool zeroOverO = other >= 0 && OcrbTemplates::charOf(c) == '0'
                && OcrbTemplates::charOf(other) == 'O' && s[c] - s[other] >= limits.zeroOverO - kRounding
                && !corrected.contains(fieldOf(l, p));
            // So is a 2, 5, 6 or 8 that leads its look-alike letter (see `digitOverLetter`).
            const bool digitOverLetter = other >= 0 && !corrected.contains(fieldOf(l, p))
                && ((isPair({"2Z", "5S", "6G"}, c, other) && s[c] - s[other] >= limits.digitOverLetter)
                    || (isPair({"8B"}, c, other) && s[c] - s[other] >= 2 * limits.digitOverLetter));
            // A letter where that reading puts a digit needs more: a number holds far more digits.
            const float tie = c >= 10 && other < 10 ? limits.letterTie : limits.nearTie;
            if (vouched[l][p] && other >= 0 && lookAlike(c, other) && !zeroOverO && !digitOverLetter
                && (margin[l][p] < tie || (s[c] - s[other] < tie && margin[l][p] - (s[c] - s[other]) < tie)))
                m = std::min(m, -1.0f);
            // A check weighs its cells 7, 3 and 1, all odd: two digits each read 5 off (7 for 2, 8
            // for 3) cancel wherever they stand. A digit that barely leads the one 5 off it stands
            // only where the other reading that keeps the checks holding is plainly worse elsewhere.
            if (vouched[l][p] && c == b && c < 10 && other >= 0 && other < 10
                && std::abs(valueOf(c) - valueOf(other)) == 5 && s[c] - s[other] < limits.margin
                && margin[l][p] - (s[c] - s[other]) < limits.plainCorrection)
                m = std::min(m, -1.0f);
            // A cell that only its own glyph speaks for must show one.
            // A check settles a cell nobody can see only where its field takes digits alone: a
            // letter shares its check value with two or three other characters (1, B, L and V).
            const bool guessed = vouched[l][p] && s[b] < limits.seen && !checkDigit[l][p]
                && (v.allowed[l][p] & ~digitsOnly()).any();
            // The noise in a faded cell's scores grows as its contrast falls, not the lead its glyph
            // has: a lead far beyond that noise still names the glyph. Half as far will do where the
            // glyph stays the best a pixel to either side.
            const float fadedLeadNeeded
                = std::max(limits.fadedLeadLeast, limits.fadedLead / std::max(0.05f, cellContrast));
            const float steadyLeadNeeded
                = std::max(limits.fadedLeadLeast, limits.fadedLeadSteady / std::max(0.05f, cellContrast));
            const bool clearLead = s[c] - s[rival] >= (unsteady ? fadedLeadNeeded : steadyLeadNeeded);
            // A faded filler of a name that matches best is read where the name is far likelier
            // with it than with every letter within the lead asked: LIAM<, not LIAMK (a security
            // line or the edge of a glare spot drawing K's upright). A letter that makes a likely
            // name too (MARK for MAR) leaves it in doubt.
            auto fadedFillerSettled = [&] {
                if (vouched[l][p] || c != kFiller || c != b || s[c] < limits.seen
                    || fieldOf(l, p) != QLatin1String("name"))
                    return false;
                const double own = wordOdds(l, p, text, c);
                bool contender = false;
                for (int k = 10; k < kFiller; ++k) {
                    if (!v.allowed[l][p][k] || s[c] - s[k] >= fadedLeadNeeded)
                        continue;
                    if (own - wordOdds(l, p, text, k) < limits.nameOdds)
                        return false;
                    contender = true;
                }
                return contender;
            };
            // The sex's four glyphs are far apart: one that leads the others far stands however
            // well it matches (see `fadedSexLead`).
            auto farSexLead = [&] {
                if (vouched[l][p] || fieldOf(l, p) != QLatin1String("sex"))
                    return false;
                for (int k = 0; k < OcrbTemplates::kClasses; ++k)
                    if (k != c && v.allowed[l][p][k] && s[c] - s[k] < limits.fadedSexLead)
                        return false;
                return true;
            };
            // A faded letter of a name or of a country code that leads by half the lead a faded cell
            // needs is read where the name settles it against every glyph within the lead asked, or
            // where every such glyph would make the code no code.
            auto fadedButSettled = [&] {
                if (fadedFillerSettled())
                    return true;
                if (fieldOf(l, p) == QLatin1String("sex"))
                    return farSexLead();
                if (vouched[l][p] || s[c] - s[rival] < limits.fadedNameShare * fadedLeadNeeded)
                    return false;
                if (fieldOf(l, p) == QLatin1String("name"))
                    return nameSettles(l, p, text, c, fadedLeadNeeded);
                if (!isCountryCell(l, p))
                    return false;
                for (int k = 0; k < OcrbTemplates::kClasses; ++k)
                    if (k != c && s[c] - s[k] < fadedLeadNeeded && !noCodeWith(l, p, k))
                        return false;
                return true;
            };
            // A faded glyph that glare makes of another matches well: its match vouches for nothing,
            // unless that other glyph would make the country code no code.
            auto leftOfAnother = [&] {
                for (int k = 0; k < OcrbTemplates::kClasses; ++k)
                    if (k != c && v.allowed[l][p][k]
                        && (k == rival ? fadesIntoRunnerUp(c, k) : fadesInto(c, k))
                        && s[c] - s[k] < steadyLeadNeeded && !(isCountryCell(l, p) && noCodeWith(l, p, k)))
                        return true;
                return false;
            };
            if (guessed
                || (!vouched[l][p]
                    && (s[c] < limits.seen || (s[c] < limits.uncheckedMatch && c != kFiller && !farSexLead())
                        || (faded && (s[c] < limits.fadedMatch || leftOfAnother()) && !clearLead
                            && !fadedButSettled()))))
                m = -1.0f;
            // Glare fading the foot of an I leaves a T, however well that T then matches and however
            // far it leads: in a faded cell, a glyph whose look-alike has all its strokes and more
            // does not stand where the name is far likelier with that look-alike. That look-alike
            // is read instead where it is the runner-up and leads every other glyph as a cell under
            // no check must (DMITRI, not DMITRT). Nor does the fuller glyph stand where the name is
            // far likelier with the other: a security line across a faded T drew I's foot (IOMAS).
            // The edge of a glare spot can take the foot alone, leaving the rest of the cell well
            // inked: there a glyph lacking its runner-up's strokes does not stand where the name
            // refutes it either (OLIVTA, T leading I by 0.084 at 0.79 of the contrast around). Nor
            // does a K where a filler is: a security line across a faded filler draws K's upright
            // (KIMK<IVAN for KIM<<IVAN, K leading by 0.15 at 0.19 of the contrast).
            bool readForName = false;
            if (!vouched[l][p] && m >= 0 && fieldOf(l, p) == QLatin1String("name"))
                for (int k = 0; k < OcrbTemplates::kClasses; ++k)
                    if (k != c && v.allowed[l][p][k]
                        && (lacksStrokesOf(c, k) || (faded && (lacksStrokesOf(k, c) || isPair({"K<"}, c, k))))
                        && s[c] - s[k] < 2 * fadedLeadNeeded
                        && wordOdds(l, p, text, k) - wordOdds(l, p, text, c) >= limits.nameRefutes) {
                        float third = -1;
                        for (int j = 0; j < OcrbTemplates::kClasses; ++j)
                            if (j != c && j != k && v.allowed[l][p][j])
                                third = std::max(third, s[j]);
                        const bool runnerUp
                            = faded && rival == k && s[k] >= limits.seen && lacksStrokesOf(c, k);
                        if (qEnvironmentVariableIsSet("KELMOR_OCR_CELLS"))
                            qWarning("name %d:%d refutes %c over %c by %.3f; %c leads the rest "
                                     "by %.3f",
                                l, p, OcrbTemplates::charOf(c), OcrbTemplates::charOf(k), s[c] - s[k],
                                OcrbTemplates::charOf(k), s[k] - third);
                        if (runnerUp) {
                            choice[l][p] = k;
                            text.back() = QChar(OcrbTemplates::charOf(k));
                            m = s[k] - third;
                            readForName = true;
                        } else {
                            m = -1.0f;
                        }
                        break;
                    }
            // A letter where its look-alike digit may stand as well must lead that digit by more
            // than the letter leads it where only the digit may stand: blur, a scale a little off or
            // heavy toner make every 0 of a zone match O better, and three O-for-0 swaps can cancel
            // in a check.
            if (c >= 10 && c != kFiller)
                for (int d = 0; d < 10; ++d)
                    if (v.allowed[l][p][d] && lookAlike(c, d)
                        && s[c] - s[d] < letterOverDigit[c * 10 + d] + limits.letterOverDigit) {
                        if (qEnvironmentVariableIsSet("KELMOR_OCR_CELLS"))
                            qWarning("letter %d:%d %c over %c by %.3f, where only digits stand %.3f", l, p,
                                OcrbTemplates::charOf(c), OcrbTemplates::charOf(d), s[c] - s[d],
                                letterOverDigit[c * 10 + d]);
                        m = -1.0f;
                    }
            // Where another reading that keeps every check holding puts the look-alike digit, the
            // letter must stand out by a near tie from how this zone prints that digit: blur, a
            // scale a little off or heavy toner lean every 0 of a zone towards O alike, and two
            // O-for-0 swaps weighed 3 and 7 cancel (3018KW0 read 3O18KWO, each O leading by 0.06 or
            // more where a 0 of the dates read O by 0.01). Not where that reading swaps a 0 the
            // best reading shows for an O in turn: no lean of the whole zone does both.
            if (vouched[l][p] && c == b && c >= 10 && c != kFiller && other >= 0 && other < 10
                && lookAlike(c, other) && s[c] - s[other] - digitLean(c, other) < limits.letterTie
                && !swapsBackElsewhere(l, p, c, other)) {
                if (qEnvironmentVariableIsSet("KELMOR_OCR_CELLS"))
                    qWarning("letter %d:%d %c over %c by %.3f, where another reading holds and only digits "
                             "stand %.3f",
                        l, p, OcrbTemplates::charOf(c), OcrbTemplates::charOf(other), s[c] - s[other],
                        letterOverDigit[c * 10 + other]);
                m = -1.0f;
            }
            // A check digit makes up for one cell nobody can see, not for two.
            if (vouched[l][p] && s[b] < limits.seen && ++unseenUnderCheck[fieldOf(l, p)] > 1)
                m = -1.0f;
            if (vouched[l][p] && c == b && faded && s[c] < limits.fadedMatch
                && s[c] - s[rival] < fadedLeadNeeded)
                fadedUnderCheck.insert(fieldOf(l, p));
            // A name's near tie the name settles stands. The lead over I or T counts for half (see
            // above): whatever comes within twice the margin needed contends.
            if (m >= 0 && m < needed && !vouched[l][p] && !readForName
                && fieldOf(l, p) == QLatin1String("name") && nameSettles(l, p, text, c, 2 * needed))
                m = needed;
            // Two 0s each scored to lead O by `zeroOverO` hold their number by twice that, give or
            // take a rounding.
            if (m < needed - kRounding) {
                if (qEnvironmentVariableIsSet("KELMOR_OCR_CELLS"))
                    qWarning(
                        "doubt %d:%d %c m %.3f needed %.3f score %.3f rival %c %.3f contrast %.2f vouched %d",
                        l, p, OcrbTemplates::charOf(c), m, needed, s[c], OcrbTemplates::charOf(rival),
                        s[rival], cellContrast, int(vouched[l][p]));
                doubt(fieldOf(l, p), m);
                if (fieldOf(l, p) == QLatin1String("name"))
                    nameCellInDoubt(l, p, choice[l][p]);
            } else if (!vouched[l][p] && fieldOf(l, p) == QLatin1String("name") && choice[l][p] >= 10
                && choice[l][p] != kFiller) {
                const int shown = choice[l][p];
                MrzDecoding::CellDoubt risk {l, p, QString(QChar(OcrbTemplates::charOf(shown)))};
                for (int k = 10; k < kFiller; ++k)
                    if (k != shown && v.allowed[l][p][k] && s[shown] - s[k] < limits.nameRisk
                        && standsFor(shown, k))
                        risk.glyphs += QChar(OcrbTemplates::charOf(k));
                if (risk.glyphs.size() > 1)
                    out.nameRisks << risk;
            }
        }
        lines << text;
    }
    out.lines = lines;
    out.meanScore = float(sum / (layout.lineCount * layout.lineLength));

    // A name is its primary part, "<<" and the given names, each part's words one filler apart,
    // then fillers to the end: a second double filler followed by more letters is a misread
    // filler (a faint one under glare taken for a K).
    {
        QString name = format == MrzFormat::TD1 ? lines[2] : lines[0].mid(5);
        while (name.endsWith(u'<'))
            name.chop(1);
        const int separator = name.indexOf(QLatin1String("<<"));
        if (name.contains(QLatin1String("<<<"))
            || (separator >= 0 && name.indexOf(QLatin1String("<<"), separator + 2) >= 0)) {
            doubt(QStringLiteral("name"), -1.0f);
            out.nameDoubtInCells = false;
        }
    }

    // A document number is padded with fillers at its end: a letter after a filler there is a
    // filler drawn over (a security line across a filler makes a K, and K counts 0 in a check as a
    // filler does: 207685<<K for 207685<<<).
    {
        const MrzSpan number = layout.checks.front().spans.front();
        const QString cells = lines[number.line].mid(number.start, number.length);
        const qsizetype padding = cells.indexOf(u'<');
        if (padding >= 0 && cells.count(u'<') < cells.size() - padding)
            doubt(QStringLiteral("document number"), -1.0f);
    }

    // Two letters of a document number that turn into their look-alike digits with the check still
    // holding (two O-for-0 swaps weighed 7 and 3 cancel) are each believed only where the letter
    // stands out from how this zone prints that digit by `letterTie`, whichever other reading the
    // decoding found cheapest there: O774O9335 for 077409335 on a page enlarged by the crop
    // screen, where every 0 of the dates leaned towards O by up to 0.037 and the second O led 0 by
    // 0.074.
    for (int l = 0; l < layout.lineCount; ++l) {
        std::vector<int> cells;
        for (int p = 0; p < layout.lineLength; ++p)
            if (fieldOf(l, p) == QLatin1String("document number") && vouched[l][p] && !checkDigit[l][p])
                cells.push_back(p);
        QString number;
        for (int p : cells)
            number += lines[l][p];
        // Each letter's look-alike digit the cell may show.
        std::vector<int> digitFor(cells.size(), -1);
        for (size_t i = 0; i < cells.size(); ++i) {
            const int c = choice[l][cells[i]];
            if (c >= 10 && c != kFiller)
                for (int d = 0; d < 10 && digitFor[i] < 0; ++d)
                    if (lookAlike(c, d) && v.allowed[l][cells[i]][d])
                        digitFor[i] = d;
        }
        auto standsOut = [&](size_t i) {
            const MrzCellScores &s = scores[l][cells[i]];
            const int c = choice[l][cells[i]], d = digitFor[i];
            return s[c] - s[d] - digitLean(c, d) >= limits.letterTie;
        };
        for (size_t a = 0; a < cells.size(); ++a)
            for (size_t b = a + 1; b < cells.size(); ++b) {
                if (digitFor[a] < 0 || digitFor[b] < 0)
                    continue;
                QString swapped = number;
                swapped[qsizetype(a)] = QChar(OcrbTemplates::charOf(digitFor[a]));
                swapped[qsizetype(b)] = QChar(OcrbTemplates::charOf(digitFor[b]));
                if (mrzCheckDigit(swapped) == mrzCheckDigit(number) && !(standsOut(a) && standsOut(b))) {
                    if (qEnvironmentVariableIsSet("KELMOR_OCR_CELLS"))
                        qWarning("letters %d:%d and %d:%d swap with their digits, the check holding", l,
                            cells[a], l, cells[b]);
                    doubt(QStringLiteral("document number"), -1.0f);
                }
            }
    }

    // The issuing state and the nationality read as the same code, one of them clear of doubt: the
    // other stands where each of its cells shows a glyph, nowhere plainly another than the code's
    // (a glare spot over UTO left its O faint, where the nationality read UTO plainly). A code
    // hidden by glare is not taken from the other: a state may issue documents to people of another.
    for (auto it = countryDoubt.cbegin(); it != countryDoubt.cend(); ++it)
        if (countryDoubt.size() == 2 || !codeShown.contains(it.key()))
            recordDoubt(it.key(), it.value());

    // A check overruling a cell of its field vouches for the others only where each shows its glyph
    // on its own: with a faded cell beside it, the correction may as well make up for that cell's
    // misreading (a 3 read 5 under glare, and a clear 3 of the same date overruled to 1).
    for (auto it = fieldCorrections.cbegin(); it != fieldCorrections.cend(); ++it)
        if (fadedUnderCheck.contains(it.key()))
            doubt(it.key(), -1.0f);

    // Look-alikes (S and 5, O and 0, B and 8) swapped in several cells of one field can make its
    // check digit hold by chance; that is only believed when every swap was close to a tie.
    for (auto it = fieldCorrections.cbegin(); it != fieldCorrections.cend(); ++it) {
        if (it->size() < 2)
            continue;
        const float worst = *std::max_element(it->begin(), it->end());
        if (worst <= limits.nearTie)
            continue;
        if (out.doubtfulField.isEmpty() || mrzFieldMayBeLeftOut(it.key()))
            doubt(it.key(), -worst);
        else if (!out.doubtfulFields.contains(it.key()))
            out.doubtfulFields << it.key();
    }
    return out;
}
