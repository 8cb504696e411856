#include "mrz_decoder.h"

#include <algorithm>
#include <limits>

using namespace mrz;

namespace {

constexpr int kWeights[3] = {7, 3, 1};

int valueOf(int cls)
{
    return mrzCharValue(QChar(OcrbTemplates::charOf(cls)));
}

bool allowed(MrzCharClass c, int cls)
{
    return mrzCharAllowed(c, QChar(OcrbTemplates::charOf(cls)));
}

struct Item
{
    int line, pos;
    int compositeWeight;
    int field = -1; // index of the field check, or -1
    int fieldWeight = 0;
    bool isCheck = false;
};

} // namespace

MrzDecoding decodeMrz(MrzFormat format, const std::vector<std::vector<MrzCellScores>> &scores)
{
    const MrzLayout &layout = mrzLayout(format);
    MrzDecoding out;
    std::vector<std::vector<int>> choice(layout.lineCount, std::vector<int>(layout.lineLength, -1));
    std::vector<std::vector<int>> best(layout.lineCount, std::vector<int>(layout.lineLength, -1));

    // The best allowed character of every cell.
    double sum = 0;
    for (int l = 0; l < layout.lineCount; ++l)
        for (int p = 0; p < layout.lineLength; ++p) {
            const MrzCharClass cc = layout.classAt(l, p);
            int b = -1;
            for (int c = 0; c < OcrbTemplates::kClasses; ++c)
                if (allowed(cc, c) && (b < 0 || scores[l][p][c] > scores[l][p][b]))
                    b = c;
            best[l][p] = b;
            choice[l][p] = b;
            sum += scores[l][p][b];
            out.weakestCell = std::min(out.weakestCell, scores[l][p][b]);
        }
    out.meanScore = float(sum / (layout.lineCount * layout.lineLength));

    // The composite check runs over every field with a check digit, so one pass of dynamic
    // programming over its characters, keeping the composite and the current field's partial sums
    // modulo 10, finds the best text on which all checks hold.
    const MrzCheckRule &composite = layout.checks.back();
    std::vector<Item> items;
    for (const MrzSpan &span : composite.spans)
        for (int i = 0; i < span.length; ++i)
            items.push_back({span.line, span.start + i, kWeights[items.size() % 3]});
    for (int f = 0; f + 1 < int(layout.checks.size()); ++f) {
        const MrzCheckRule &rule = layout.checks[f];
        int k = 0;
        for (const MrzSpan &span : rule.spans)
            for (int i = 0; i < span.length; ++i, ++k)
                for (Item &it : items)
                    if (it.line == span.line && it.pos == span.start + i)
                        it.field = f, it.fieldWeight = kWeights[k % 3];
        for (Item &it : items)
            if (it.line == rule.digit.line && it.pos == rule.digit.start)
                it.field = f, it.isCheck = true;
    }

    constexpr float kInf = std::numeric_limits<float>::infinity();
    const int n = int(items.size());
    std::vector<std::array<float, 100>> cost(n + 1);
    std::vector<std::array<short, 100>> from(n + 1); // previous state * 64 + class
    cost[0].fill(kInf);
    cost[0][0] = 0;
    for (int j = 0; j < n; ++j) {
        const Item &it = items[j];
        const MrzCharClass cc = layout.classAt(it.line, it.pos);
        const MrzCellScores &s = scores[it.line][it.pos];
        const float top = s[best[it.line][it.pos]];
        cost[j + 1].fill(kInf);
        for (int state = 0; state < 100; ++state) {
            if (cost[j][state] == kInf)
                continue;
            const int comp = state / 10, field = state % 10;
            for (int c = 0; c < OcrbTemplates::kClasses; ++c) {
                if (!allowed(cc, c))
                    continue;
                const int v = valueOf(c);
                int nf = field;
                if (it.isCheck) {
                    if (v != field)
                        continue;
                    nf = 0;
                } else if (it.field >= 0) {
                    nf = (field + v * it.fieldWeight) % 10;
                }
                const int ns = ((comp + v * it.compositeWeight) % 10) * 10 + nf;
                const float nc = cost[j][state] + (top - s[c]);
                if (nc < cost[j + 1][ns]) {
                    cost[j + 1][ns] = nc;
                    from[j + 1][ns] = short(state * 64 + c);
                }
            }
        }
    }
    const int dl = composite.digit.line, dp = composite.digit.start;
    const MrzCellScores &ds = scores[dl][dp];
    float bestTotal = kInf;
    int bestState = -1, bestDigit = -1;
    for (int comp = 0; comp < 10; ++comp) {
        const int state = comp * 10;
        if (cost[n][state] == kInf)
            continue;
        for (int c = 0; c < OcrbTemplates::kClasses; ++c) {
            if (!allowed(layout.classAt(dl, dp), c) || valueOf(c) != comp)
                continue;
            const float total = cost[n][state] + (ds[best[dl][dp]] - ds[c]);
            if (total < bestTotal)
                bestTotal = total, bestState = state, bestDigit = c;
        }
    }
    if (bestState >= 0) {
        choice[dl][dp] = bestDigit;
        int state = bestState;
        for (int j = n; j > 0; --j) {
            const int packed = from[j][state];
            choice[items[j - 1].line][items[j - 1].pos] = packed % 64;
            state = packed / 64;
        }
    }

    for (int l = 0; l < layout.lineCount; ++l) {
        QString text;
        for (int p = 0; p < layout.lineLength; ++p) {
            const int c = choice[l][p];
            text += QChar(OcrbTemplates::charOf(c));
            const float given = scores[l][p][best[l][p]] - scores[l][p][c];
            if (c != best[l][p]) {
                ++out.corrections;
                out.worstCorrection = std::max(out.worstCorrection, given);
                out.totalCorrection += given;
            }
        }
        out.lines << text;
    }

    // Names, codes and sex carry no check digit, and a check digit cannot tell apart characters
    // whose values differ by a multiple of 10: how sure was each cell against those?
    std::vector<std::vector<bool>> checked(layout.lineCount, std::vector<bool>(layout.lineLength));
    for (const Item &it : items)
        checked[it.line][it.pos] = true;
    checked[dl][dp] = true;
    for (int l = 0; l < layout.lineCount; ++l)
        for (int p = 0; p < layout.lineLength; ++p) {
            const MrzCellScores &s = scores[l][p];
            const MrzCharClass cc = layout.classAt(l, p);
            const int c = choice[l][p];
            float rival = -1;
            for (int o = 0; o < OcrbTemplates::kClasses; ++o) {
                if (o == c || !allowed(cc, o))
                    continue;
                if (checked[l][p] && valueOf(o) % 10 != valueOf(c) % 10)
                    continue;
                rival = std::max(rival, s[o]);
            }
            out.weakestUnchecked = std::min(out.weakestUnchecked, s[c] - rival);
        }
    return out;
}
