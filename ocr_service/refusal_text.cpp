/*
 * Turns a refusal into a sentence or into its enumerator's name, and turns a sentence back into a
 * refusal. The way back compares the text with the sentences the first function gives, then tries
 * field names at the text's start, so the wording here is also what gets matched. No state is kept
 * between calls, and text that matches nothing counts as an unclear zone.
 */
#include "refusal_text.h"

// These words double as keys for refusalFromText: after a rewording, text still carrying the old
// words no longer matches exactly and is left to the field prefixes or the fallback.
QString refusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        return QStringLiteral("answered");
    case Refusal::ImageUnreadable:
        return QStringLiteral("the picture cannot be read");
    case Refusal::NoZone:
        return QStringLiteral("no machine-readable zone found");
    case Refusal::ZoneUnclear:
        return QStringLiteral("the zone is too unclear");
    case Refusal::ChecksDoNotHold:
        return QStringLiteral("the zone's check digits do not hold");
    case Refusal::DocumentNumberUncertain:
        return QStringLiteral("document number not certain");
    case Refusal::BirthDateUncertain:
        return QStringLiteral("birth date not certain");
    case Refusal::ExpiryDateUncertain:
        return QStringLiteral("expiry date not certain");
    case Refusal::NameUncertain:
        return QStringLiteral("name not certain");
    case Refusal::IssuingStateUncertain:
        return QStringLiteral("issuing state not certain");
    case Refusal::NationalityUncertain:
        return QStringLiteral("nationality not certain");
    case Refusal::SexUncertain:
        return QStringLiteral("sex not certain");
    case Refusal::OtherFieldUncertain:
        return QStringLiteral("a field of the zone not certain");
    }
    // Reached only by a value outside the cases above. With no default label, a compiler can warn
    // when a new enumerator has no case.
    return QStringLiteral("no answer");
}

QString refusalName(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        return QStringLiteral("None");
    case Refusal::ImageUnreadable:
        return QStringLiteral("ImageUnreadable");
    case Refusal::NoZone:
        return QStringLiteral("NoZone");
    case Refusal::ZoneUnclear:
        return QStringLiteral("ZoneUnclear");
    case Refusal::ChecksDoNotHold:
        return QStringLiteral("ChecksDoNotHold");
    case Refusal::DocumentNumberUncertain:
        return QStringLiteral("DocumentNumberUncertain");
    case Refusal::BirthDateUncertain:
        return QStringLiteral("BirthDateUncertain");
    case Refusal::ExpiryDateUncertain:
        return QStringLiteral("ExpiryDateUncertain");
    case Refusal::NameUncertain:
        return QStringLiteral("NameUncertain");
    case Refusal::IssuingStateUncertain:
        return QStringLiteral("IssuingStateUncertain");
    case Refusal::NationalityUncertain:
        return QStringLiteral("NationalityUncertain");
    case Refusal::SexUncertain:
        return QStringLiteral("SexUncertain");
    case Refusal::OtherFieldUncertain:
        return QStringLiteral("OtherFieldUncertain");
    }
    // A value without a case gets the same name that refusalFromText falls back to.
    return QStringLiteral("ZoneUnclear");
}

Refusal refusalFromText(const QString &text)
{
    // Every reason the staged reader words, then the rule reader's own ways of naming its fields.
    for (Refusal r :
        {Refusal::NoZone, Refusal::ZoneUnclear, Refusal::ChecksDoNotHold, Refusal::DocumentNumberUncertain,
            Refusal::BirthDateUncertain, Refusal::ExpiryDateUncertain, Refusal::NameUncertain,
            Refusal::IssuingStateUncertain, Refusal::NationalityUncertain, Refusal::SexUncertain})
        if (text == refusalText(r))
            return r;
    // Matched by prefix and case-sensitively: "birth date unreadable" equals no full sentence but
    // starts with "birth date", so it gives BirthDateUncertain.
    static const std::pair<const char *, Refusal> fields[] = {
        {"document number", Refusal::DocumentNumberUncertain},
        {"birth date", Refusal::BirthDateUncertain},
        {"expiry date", Refusal::ExpiryDateUncertain},
        {"name", Refusal::NameUncertain},
        {"issuing state", Refusal::IssuingStateUncertain},
        {"nationality", Refusal::NationalityUncertain},
        {"sex", Refusal::SexUncertain},
        {"document type", Refusal::OtherFieldUncertain},
        {"personal number", Refusal::OtherFieldUncertain},
        {"optional data", Refusal::OtherFieldUncertain},
    };
    // The first match wins. No entry now begins another, so their order is free; a longer name
    // that starts with an existing one would have to stand before it.
    for (const auto &[field, refusal] : fields)
        if (text.startsWith(QLatin1String(field)))
            return refusal;
    // Empty text ends here too, as do the sentences for None and ImageUnreadable, which the loop
    // above does not try.
    return Refusal::ZoneUnclear;
}
