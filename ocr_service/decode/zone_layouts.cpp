/*
 * Builds the tables that say which cells of a zone belong to which field and which glyphs each
 * cell may hold. `layoutsFor` builds them once and then hands out pointers into that one store.
 * `makeLayout` works in a fixed order: fields, their check digits, the long document number, the
 * composite weights and last the glyph masks, since a mask depends on whether its field came under
 * a check digit. `allowedAt` and `documentTypeAllowed` supply rules behind those masks.
 */
#include "zone_layouts.h"

#include <algorithm>

namespace mrzdecode {

using mrz::MrzFormat;

namespace {

// Whether the `i`th cell of a field under no check digit may hold glyph `g`, whatever its
// neighbours: what bounds a layout from above before it is read.
bool mayHoldUnchecked(const FieldPlace &f, MrzFormat format, int i, int g)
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

ZoneLayout makeLayout(MrzFormat format, int longNumber = 0)
{
    const mrz::MrzLayout &layout = mrz::mrzLayout(format);
    ZoneLayout plan {format, format == MrzFormat::MRVA || format == MrzFormat::MRVB, {}, longNumber};
    using G = Grammar;
    using F = MrzField;
    const int len = layout.lineLength;
    if (format == MrzFormat::TD1) {
        plan.fields = {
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
        plan.fields = {
            {F::DocumentCode, 0, 0, 2, G::DocumentCode},
            {F::IssuingState, 0, 2, 3, G::Code},
            {F::Names, 0, 5, len - 5, G::Names},
            {F::DocumentNumber, 1, 0, 9, G::DocumentNumber},
            {F::Nationality, 1, 10, 3, G::Code},
            {F::BirthDate, 1, 13, 6, G::Date, mrz::MrzDateKind::Birth},
            {F::Sex, 1, 20, 1, G::Sex},
            {F::ExpiryDate, 1, 21, 6, G::Date, mrz::MrzDateKind::Expiry},
        };
        // A visa has no composite digit, so its optional data runs to the end of the line (44 - 28
        // = 16 or 36 - 28 = 8 cells), while TD2 stops after 7 to leave cell 35 for the composite.
        if (format == MrzFormat::TD3)
            plan.fields.push_back({F::PersonalNumber, 1, 28, 14, G::PersonalNumber});
        else if (format == MrzFormat::TD2)
            plan.fields.push_back({F::OptionalData, 1, 28, 7, G::Any});
        else
            plan.fields.push_back({F::OptionalData, 1, 28, len - 28, G::Any});
    }

    // Check digits and the composite come from the layout's own rules.
    const qsizetype fieldChecks = layout.checks.size() - (layout.hasComposite ? 1 : 0);
    // A rule belongs to a field only if it covers exactly that field's cells in a single span. A
    // field without such a rule keeps `check` at -1 and is decided under the composite or on its
    // own, so moving a field above without its rule silently drops its check digit.
    for (FieldPlace &f : plan.fields) {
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
        auto number = std::find_if(plan.fields.begin(), plan.fields.end(),
            [](const FieldPlace &f) { return f.field == MrzField::DocumentNumber; });
        auto optional = std::find_if(plan.fields.begin(), plan.fields.end(),
            [](const FieldPlace &f) { return f.field == MrzField::OptionalData; });
        const bool ends = longNumber < optional->length;
        FieldPlace longField {
            MrzField::DocumentNumber, number->line, number->start, 0, Grammar::LongDocumentNumber};
        for (int i = 0; i < 9; ++i)
            longField.cells.push_back(number->start + i);
        longField.cells.push_back(number->check);
        for (int i = 0; i < longNumber + (ends ? 1 : 0); ++i)
            longField.cells.push_back(optional->start + i);
        longField.length = int(longField.cells.size());
        // With TD1 and `longNumber` 4 the field takes cells 5 to 13, 14, 15 to 18 and the filler
        // at 19; this index is 9 + 4 = 13, which is cell 18. The optional data keeps 15 - 4 - 1 =
        // 10 cells, from 20 on.
        longField.innerCheck = 9 + longNumber;
        const int rest = optional->length - longNumber - (ends ? 1 : 0);
        optional->start += optional->length - rest;
        optional->length = rest;
        *number = longField;
        // In TD1 this happens at 14, where the closing filler takes the last cell, and at 15,
        // where the check digit does. An empty field has to go because the first cell of every
        // field is looked up below.
        if (rest == 0)
            plan.fields.erase(optional);
    }
    plan.compositeWeight.assign(layout.lineCount, std::vector<int>(len, 0));
    if (layout.hasComposite) {
        static constexpr int weights[3] = {7, 3, 1};
        const mrz::MrzCheckRule &composite = layout.checks.constLast();
        // The offset runs on across spans, as the weights do not restart: after a span of ten
        // cells the next one begins with 10 % 3 = 1, weight 3.
        int offset = 0;
        for (const mrz::MrzSpan &s : composite.spans)
            for (int i = 0; i < s.length; ++i)
                plan.compositeWeight[s.line][s.start + i] = weights[offset++ % 3];
        plan.compositeLine = composite.digit.line;
        plan.compositePos = composite.digit.start;
        // The first cell speaks for the whole field, which holds while the composite takes a field
        // entirely or not at all.
        for (FieldPlace &f : plan.fields)
            f.inComposite = plan.compositeWeight[f.line][f.at(0)] != 0;
    }

    // The masks judge each cell alone; rules that tie cells together, such as a date naming a
    // calendar day, are not expressed in them.
    plan.allowed.assign(layout.lineCount, std::vector<uint64_t>(len, 0));
    for (const FieldPlace &f : plan.fields) {
        for (int i = 0; i < f.length; ++i)
            plan.allowed[f.line][f.at(i)] = f.checked()
                ? maskOf([&](int g) { return allowedAt(f, i, g); })
                : maskOf([&](int g) { return mayHoldUnchecked(f, plan.format, i, g); });
        if (f.check >= 0)
            plan.allowed[f.line][f.check] = maskOf(
                [&](int g) { return isDigit(g) || (f.grammar == Grammar::PersonalNumber && g == kFiller); });
    }
    if (plan.compositeLine >= 0)
        plan.allowed[plan.compositeLine][plan.compositePos] = maskOf(isDigit);
    return plan;
}

} // namespace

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

// `i` counts the field's own cells, not positions on the line. In a long number with `innerCheck`
// 13, indexes 9 and 14 take only the filler, 13 takes a digit, and the others take anything but
// the filler.
bool allowedAt(const FieldPlace &f, int i, int g)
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
    // Cards print A, C or I (some states R): never a passport's P or a visa's V, so a passport's lines
    // cut short are not read as a card's.
    return g >= mrzGlyphIndex('A') && g <= mrzGlyphIndex('Z') && g != mrzGlyphIndex('V')
        && g != mrzGlyphIndex('P');
}

// The table is filled on the first call and stays unchanged afterwards, so the pointers remain
// valid. It has entries for TD1, TD2 and TD3 alone, indexed by enum value: a visa is reached
// through the format of its shape and must not be passed itself.
std::vector<const ZoneLayout *> layoutsFor(MrzFormat format)
{
    static const std::vector<std::vector<ZoneLayout>> plans = [] {
        std::vector<std::vector<ZoneLayout>> all(3);
        for (MrzFormat f : {MrzFormat::TD1, MrzFormat::TD2, MrzFormat::TD3}) {
            std::vector<ZoneLayout> &layouts = all[int(f)];
            layouts.push_back(makeLayout(f));
            if (const auto visa = mrz::mrzVisaFormatFor(f))
                layouts.push_back(makeLayout(*visa));
            const int optional = f == MrzFormat::TD1 ? 15 : f == MrzFormat::TD2 ? 7 : 0;
            // Two is the least: one more character of the number and its check digit. That makes
            // 14 long layouts for TD1, 6 for TD2 and none for TD3.
            for (int k = 2; k <= optional; ++k)
                layouts.push_back(makeLayout(f, k));
        }
        return all;
    }();
    std::vector<const ZoneLayout *> out;
    for (const ZoneLayout &plan : plans[int(format)])
        out.push_back(&plan);
    return out;
}

} // namespace mrzdecode
