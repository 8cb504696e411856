#include "refusal_text.h"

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
    return QStringLiteral("no answer");
}
