#include "zone_decoder.h"

#include "field_search.h"
#include "zone_layouts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

using mrz::MrzFormat;
using namespace mrzdecode;

ZoneReading ZoneReading::refused(Refusal why, QList<FieldReading> fields)
{
    ZoneReading r;
    r.m_refusal = why;
    r.m_fields = std::move(fields);
    for (FieldReading &f : r.m_fields)
        f.text.clear();
    return r;
}

ZoneReading ZoneReading::answeredWith(
    mrz::MrzResult result, QList<FieldReading> fields, double doubt, QStringList leftOut)
{
    ZoneReading r;
    r.m_leftOut = std::move(leftOut);
    r.m_refusal = Refusal::None;
    r.m_lines = result.lines;
    r.m_result = std::move(result);
    r.m_fields = std::move(fields);
    r.m_doubt = doubt;
    return r;
}

namespace {

constexpr int kMostCheckedFields = 6;

// The probability of the alternative q against p, from their logarithms.
double doubtOf(double logBest, double logOther)
{
    if (logOther == kNever)
        return 0;
    if (logBest == kNever)
        return 1;
    return 1 / (1 + std::exp(logBest - logOther));
}

// The best reading of a zone under one layout and one cut of its lines.
struct LayoutReading
{
    const ZoneLayout *layout = nullptr;
    std::vector<int> offset;
    double logp = kNever; // of the best valid zone; kNever when none was found
    std::vector<QString> lines;
    QList<FieldReading> fields;
    bool overruledUnderCheck = false;
    std::optional<MrzField> overruledField; // a field under no check whose grammar overrules a cell
};

// `zone` holds the classifier's posteriors, `checked` the same with look-alikes kept apart by no more
// than DecodeSettings::lookAlikeShare: the fields under check digits are read from it.
LayoutReading readLayout(const ZoneLayout &layout, const Zone &zone, const Zone &checked,
    FieldSearches &searches, const DecodeSettings &settings, QDate today)
{
    LayoutReading out;
    out.layout = &layout;
    out.offset = zone.offset;
    const mrz::MrzLayout &shape = mrz::mrzLayout(layout.format);
    std::vector<std::vector<int>> chosen(shape.lineCount, std::vector<int>(shape.lineLength, -1));
    std::vector<std::vector<const FieldPlace *>> owner(
        shape.lineCount, std::vector<const FieldPlace *>(shape.lineLength, nullptr));
    double total = 0;

    // Fields under no check: each stands on its own.
    for (const FieldPlace &f : layout.fields) {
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
    std::vector<const FieldPlace *> members;
    std::vector<const FieldTexts *> texts;
    for (const FieldPlace &f : layout.fields) {
        if (!f.checked())
            continue;
        members.push_back(&f);
        texts.push_back(&searches.find(f, layout, checked, settings, today));
        if (texts.back()->texts.empty())
            return out;
    }
    std::array<double, 10> compositeLogp {};
    double bestComposite = 0;
    if (layout.compositeLine >= 0) {
        const Cell &cell = checked.at(layout.compositeLine, layout.compositePos);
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
        const FieldPlace &f = *members[k];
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
            const FieldPlace *f = owner[l][p];
            if (!f || f->checked())
                out.overruledUnderCheck = true;
            else if (!out.overruledField)
                out.overruledField = f->field;
        }
        out.lines.push_back(line);
    }
    for (FieldReading &r : out.fields) {
        for (const FieldPlace &f : layout.fields) {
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
double upperBound(const ZoneLayout &layout, const Zone &zone)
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

Cell withLookAlikes(Cell cell, double logShare)
{
    const Cell read = cell;
    for (const auto &[a, b] : kLookAlikeGlyphs) {
        const int ia = mrzGlyphIndex(a), ib = mrzGlyphIndex(b);
        cell.logp[ia] = std::max(cell.logp[ia], read.logp[ib] + logShare);
        cell.logp[ib] = std::max(cell.logp[ib], read.logp[ia] + logShare);
    }
    return cell;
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
    const double logShare = std::log(std::clamp(settings.lookAlikeShare, 1e-300, 1.0));
    std::vector<std::vector<Cell>> checkedCells(zone.size());
    for (size_t l = 0; l < zone.size(); ++l)
        for (const Cell &cell : cells[l])
            checkedCells[l].push_back(settings.lookAlikeShare > 0 ? withLookAlikes(cell, logShare) : cell);

    const std::vector<const ZoneLayout *> layouts = layoutsFor(*format);

    // Every cut of the lines that drops their stray cells at either end, under every layout. A cut
    // also answers for the cells it drops: a stray cell is one that shows no glyph, so it weighs
    // what its most probable glyph leaves over (a blank cell's posterior is flat, a glyph's is not).
    auto strayLogp = [&](const std::vector<int> &offset) {
        double sum = 0;
        for (size_t l = 0; l < cells.size(); ++l) {
            for (int i = 0; i < int(cells[l].size()); ++i) {
                if (i >= offset[l] && i < offset[l] + shape.lineLength)
                    continue;
                const double top = std::exp(cells[l][i].logp[cells[l][i].top]);
                sum += std::max(floor, std::log(std::max(1 - top, 0.0)));
            }
        }
        return sum;
    };
    struct Candidate
    {
        const ZoneLayout *layout;
        std::vector<int> offset;
        double stray;
        double bound;
    };
    std::vector<Candidate> candidates;
    Zone cut {&cells, std::vector<int>(zone.size(), 0)};
    for (;;) {
        const double stray = strayLogp(cut.offset);
        for (const ZoneLayout *layout : layouts)
            candidates.push_back(
                {layout, cut.offset, stray, stray + upperBound(*layout, Zone {&checkedCells, cut.offset})});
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
        readings.push_back(readLayout(
            *c.layout, Zone {&cells, c.offset}, Zone {&checkedCells, c.offset}, searches, settings, today));
        readings.back().logp += c.stray;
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
    // A doubtful field that no traveller's profile takes is left out of the answer rather than
    // costing the whole zone; its doubt does not count towards the answer's.
    QList<MrzField> leftOut;
    for (const FieldReading &f : best.fields) {
        bool checked = false;
        for (const FieldPlace &place : best.layout->fields)
            if (place.field == f.field)
                checked = place.checked();
        const double limit = checked ? settings.zoneDoubt : settings.fieldDoubt;
        const bool mayBeLeftOut = f.field == MrzField::PersonalNumber || f.field == MrzField::OptionalData
            || f.field == MrzField::OptionalData2;
        if (mayBeLeftOut && f.doubt > limit) {
            leftOut << f.field;
            continue;
        }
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
    QStringList leftOutNames;
    const auto leave = [&](const QString &name) {
        if (!leftOutNames.contains(name))
            leftOutNames << name;
    };
    for (const MrzField field : leftOut) {
        if (field == MrzField::PersonalNumber) {
            result->personalNumber.clear();
            leave(QStringLiteral("personal number"));
        } else {
            (field == MrzField::OptionalData ? result->optionalData1 : result->optionalData2).clear();
            leave(QStringLiteral("optional data"));
        }
    }
    return ZoneReading::answeredWith(std::move(*result), best.fields, doubt, leftOutNames);
}
