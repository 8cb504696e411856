/*
 * Turns per-cell glyph probabilities into a parsed zone or a refusal. Each cell first takes its
 * best allowed glyph; then each field with its own check digit is searched for the most probable
 * string that satisfies the digit, and that string replaces the first pick. Fields without a digit
 * are judged cell by cell afterwards, and the finished lines go through parseMrz. Doubts gather
 * along the way: the first one that carries a refusal ends in no answer, the others only blank
 * fields in the result. Probabilities are natural logs throughout, so they add up along a string.
 */
#include "posterior_decoder.h"

#include "mrz/mrz_layout.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace mrz;

namespace {

// Marks a glyph the layout forbids or an empty search slot; any allowed glyph scores above it.
constexpr double kNever = -std::numeric_limits<double>::infinity();

struct Field
{
    int line, start, length;
    Refusal refusal; // Refusal::None: a field a profile does not take, left out when unsure
    const char *name; // for the left-out list
};

// The fields no check digit covers, where they lie in each format.
QList<Field> uncheckedFields(MrzFormat format)
{
    switch (format) {
    case MrzFormat::TD3:
        return {{0, 0, 2, Refusal::None, "document type"}, {0, 2, 3, Refusal::IssuingStateUncertain, ""},
            {0, 5, 39, Refusal::NameUncertain, ""}, {1, 10, 3, Refusal::NationalityUncertain, ""},
            {1, 20, 1, Refusal::SexUncertain, ""}};
    case MrzFormat::TD2:
        return {{0, 0, 2, Refusal::None, "document type"}, {0, 2, 3, Refusal::IssuingStateUncertain, ""},
            {0, 5, 31, Refusal::NameUncertain, ""}, {1, 10, 3, Refusal::NationalityUncertain, ""},
            {1, 20, 1, Refusal::SexUncertain, ""}};
    case MrzFormat::TD1:
        return {{0, 0, 2, Refusal::None, "document type"}, {0, 2, 3, Refusal::IssuingStateUncertain, ""},
            {1, 7, 1, Refusal::SexUncertain, ""}, {1, 15, 3, Refusal::NationalityUncertain, ""},
            {2, 0, 30, Refusal::NameUncertain, ""}};
    }
    return {};
}

// What doubt in a checked field means: the field the check digit belongs to.
Refusal checkedRefusal(MrzFormat format, const MrzCheckRule &rule, bool composite)
{
    if (composite)
        return Refusal::ChecksDoNotHold;
    // The first span's start tells the field. The two-line formats share their columns, so one set
    // of starts serves both; TD1 needs the line as well.
    const MrzSpan s = rule.spans.front();
    if (format == MrzFormat::TD1)
        return s.line == 0 && s.start == 5 ? Refusal::DocumentNumberUncertain
            : s.line == 1 && s.start == 0  ? Refusal::BirthDateUncertain
            : s.line == 1 && s.start == 8  ? Refusal::ExpiryDateUncertain
                                           : Refusal::None;
    return s.start == 0 ? Refusal::DocumentNumberUncertain
        : s.start == 13 ? Refusal::BirthDateUncertain
        : s.start == 21 ? Refusal::ExpiryDateUncertain
                        : Refusal::None; // the personal number: left out when unsure
}

// A partial or finished string of the check digit search; a slot still at kNever holds no string.
struct Choice
{
    double logp = kNever;
    QString text;
};

} // namespace

MrzReading decodePosteriors(const ZonePosteriors &zone, const PosteriorDecodeSettings &s)
{
    if (zone.empty())
        return MrzReading::refused(Refusal::ZoneUnclear);
    // Only the first row's length picks the format, so every row must be as long as it.
    const auto format = mrzFormatFor(int(zone.size()), int(zone.front().size()));
    if (!format)
        return MrzReading::refused(Refusal::ZoneUnclear);
    const MrzLayout &layout = mrzLayout(*format);
    auto logp = [&](int line, int pos, char c) -> double {
        if (!mrzCharAllowed(layout.classAt(line, pos), QChar(c)))
            return kNever;
        // The floor keeps a zero posterior finite, at about -20.7, so such a glyph stays a poor
        // choice and is not mistaken for a forbidden one.
        return std::log(std::max(1e-9f, zone[size_t(line)][size_t(pos)][size_t(mrzGlyphIndex(c))]));
    };
    // Every cell its best allowed glyph to begin with.
    QStringList lines;
    // Sums the first picks, before a check digit replaces any of them; refusals past this point
    // carry it too, so that they can be ranked.
    double total = 0;
    for (int l = 0; l < layout.lineCount; ++l) {
        QString text;
        for (int p = 0; p < layout.lineLength; ++p) {
            // Where the filler is forbidden here it scores kNever, so the first allowed glyph
            // displaces it.
            char best = '<';
            for (char c : std::string_view(kMrzGlyphs))
                if (logp(l, p, c) > logp(l, p, best))
                    best = c;
            text += QChar(best);
            total += logp(l, p, best);
        }
        lines << text;
    }
    MrzReading reading;
    Refusal refusal = Refusal::None;
    QStringList unsure;
    // Only the first refusal is kept, so the order of the checks decides which one is reported;
    // left-out fields go on being collected.
    auto doubt = [&](Refusal why, const char *field) {
        if (why == Refusal::None)
            unsure << QString::fromLatin1(field);
        else if (refusal == Refusal::None)
            refusal = why;
    };
    // Each field under a check digit: the two most probable strings whose digit holds, by a pass over
    // its cells keeping the best two per running sum modulo 10.
    for (qsizetype r = 0; r < layout.checks.size(); ++r) {
        const MrzCheckRule &rule = layout.checks[r];
        const bool composite = r == layout.checks.size() - 1;
        if (composite)
            continue; // checked once the fields are chosen
        struct Cell
        {
            int line, pos;
        };
        std::vector<Cell> cells;
        for (const MrzSpan &span : rule.spans)
            for (int p = 0; p < span.length; ++p)
                cells.push_back({span.line, span.start + p});
        // Indexed by the weighted sum modulo 10, best string first. Two per sum are enough: the
        // runner-up overall is either second in the winner's state or first in another.
        std::array<std::array<Choice, 2>, 10> states;
        // The empty string has sum 0 and log-probability 0; all other slots start at kNever and
        // are skipped.
        states[0][0] = {0, QString()};
        static constexpr int weights[3] = {7, 3, 1};
        for (size_t i = 0; i < cells.size(); ++i) {
            std::array<std::array<Choice, 2>, 10> next;
            for (int sum = 0; sum < 10; ++sum)
                for (const Choice &from : states[size_t(sum)]) {
                    if (from.logp == kNever)
                        continue;
                    for (char c : std::string_view(kMrzGlyphs)) {
                        const double lp = logp(cells[i].line, cells[i].pos, c);
                        if (lp == kNever)
                            continue;
                        // Weights 7, 3, 1 repeat along the whole field, across its spans. For
                        // "901" the sum goes 9*7=63 to 3, stays 3 after the 0, then 3+1*1 gives 4,
                        // so its check digit is 4.
                        const int to = (sum + mrzCharValue(QChar(c)) * weights[i % 3]) % 10;
                        Choice ch {from.logp + lp, from.text + QChar(c)};
                        auto &slot = next[size_t(to)];
                        // The old best must move down before the new one overwrites it.
                        if (ch.logp > slot[0].logp)
                            slot[1] = std::move(slot[0]), slot[0] = std::move(ch);
                        else if (ch.logp > slot[1].logp)
                            slot[1] = std::move(ch);
                    }
                }
            states = std::move(next);
        }
        std::vector<Choice> valid;
        // A field left empty may carry a filler for its check digit, worth 0.
        for (char digit : std::string_view("0123456789<"))
            for (const Choice &c : states[size_t(digit == '<' ? 0 : digit - '0')]) {
                const double lp = logp(rule.digit.line, rule.digit.start, digit);
                if (c.logp != kNever && lp != kNever)
                    valid.push_back({c.logp + lp, c.text + QChar(digit)});
            }
        std::sort(
            valid.begin(), valid.end(), [](const Choice &a, const Choice &b) { return a.logp > b.logp; });
        // Scores what the cells show without regard to the check digit, as the yardstick for the
        // best valid string.
        double unconstrained = 0;
        QString printed;
        for (const Cell &c : cells)
            printed += lines[c.line][c.pos];
        printed += lines[rule.digit.line][rule.digit.start];
        for (int i = 0; i < printed.size(); ++i) {
            const Cell c
                = i < int(cells.size()) ? cells[size_t(i)] : Cell {rule.digit.line, rule.digit.start};
            unconstrained += logp(c.line, c.pos, char(printed[i].toLatin1()));
        }
        const Refusal why = checkedRefusal(*format, rule, false);
        // With the default limit of 2.3, a valid string may be about ten times less probable than
        // the cells' own picks. Picks at -0.5 against a best valid string at -3.5 differ by 3.0,
        // so the checks count as not holding.
        if (valid.empty() || unconstrained - valid[0].logp > s.maxCorrection) {
            if (refusal == Refusal::None)
                refusal = Refusal::ChecksDoNotHold;
            continue;
        }
        // A close runner-up makes the field doubtful even though its digit holds: -0.2 against
        // -3.0 is a lead of 2.8, short of the default 3.9.
        if (valid.size() > 1 && valid[0].logp - valid[1].logp < s.checkedMargin)
            doubt(why, "personal number");
        // Written back so that the parser sees the string the digit confirmed; its last character
        // is the digit itself.
        for (size_t i = 0; i < cells.size(); ++i)
            lines[cells[i].line][cells[i].pos] = valid[0].text[qsizetype(i)];
        lines[rule.digit.line][rule.digit.start] = valid[0].text.back();
    }
    for (const Field &f : uncheckedFields(*format))
        for (int p = f.start; p < f.start + f.length; ++p)
            if (std::exp(logp(f.line, p, char(lines[f.line][p].toLatin1()))) < s.uncheckedProbability) {
                doubt(f.refusal, f.name);
                break;
            }
    reading.logProbability = total;
    if (refusal != Refusal::None)
        return MrzReading::refused(refusal, total);
    // The composite digit took no part in the search above, so a zone can still fail here after
    // every field was settled.
    auto result = parseMrz(lines);
    if (!result)
        return MrzReading::refused(Refusal::ChecksDoNotHold, total);
    unsure.removeDuplicates();
    for (const QString &field : unsure) {
        // Just these two names can be in the list, since every other doubt is a refusal and has
        // returned by now.
        if (field == QLatin1String("document type"))
            result->documentSubType.clear();
        else if (field == QLatin1String("personal number"))
            result->personalNumber.clear(), result->optionalData1.clear(), result->optionalData2.clear();
    }
    reading.result = result;
    reading.unsureFields = unsure;
    reading.refusal = Refusal::None;
    return reading;
}
