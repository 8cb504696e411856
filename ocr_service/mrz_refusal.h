#pragma once

// Why the reader gave no answer for a picture. The most telling reason found over every candidate
// zone is the one reported.
enum class Refusal {
    None, // answered
    ImageUnreadable, // not a picture the reader can decode
    NoZone, // nothing in the picture looks like a machine-readable zone
    ZoneUnclear, // a zone was found, but its cells could not be cut or are too blurred to classify
    ChecksDoNotHold, // the zone's printed check digits do not verify
    DocumentNumberUncertain,
    BirthDateUncertain,
    ExpiryDateUncertain,
    NameUncertain,
    IssuingStateUncertain,
    NationalityUncertain,
    SexUncertain,
    OtherFieldUncertain, // document type, personal number, optional data
};
