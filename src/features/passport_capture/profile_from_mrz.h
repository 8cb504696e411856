#pragma once

#include "features/profiles/profile.h"
#include "mrz/mrz_parser.h"

#include <QDate>
#include <QString>

// The one way a machine-readable zone becomes a passport profile, whichever way it was captured: a
// photo read by the passport reader, a zone the scan screen recognised, lines the traveller pasted.

// A zone's fields as a capture delivers them: texts as the zone prints them, fillers removed.
struct MrzFields
{
    QString documentNumber;
    QString issuingState;
    QString nationality;
    QString surnames;
    QString givenNames;
    QString sex; // "M", "F", anything else for unspecified
    QString birthDate; // YYMMDD
    QString expiryDate; // YYMMDD

    static MrzFields fromResult(const mrz::MrzResult &zone);
};

// The profile of a zone, with no id yet and nothing the zone does not carry. Dates become
// YYYY-MM-DD under the zone's century rule (see `isoDateOf`); a zone that states no sex gives
// `noSex` ("Unknown" from a photo or pasted lines, "None" from the scan screen).
PassportProfile profileFromMrz(
    const MrzFields &zone, const QString &noSex, QDate today = QDate::currentDate());

// "Male" for a code starting with M, "Female" for one starting with F (any case), else `noSex`.
QString sexWordOf(const QString &code, const QString &noSex);

// MRZ date YYMMDD to YYYY-MM-DD, with the zone's own century rule (mrz::mrzDate): a birth date is
// never after today, an expiry date is 20YY unless that is more than 50 years ahead. A text that is
// not six characters with a numeric year part is returned unchanged; month and day that name no day
// are copied as they are.
QString isoDateOf(const QString &yymmdd, mrz::MrzDateKind kind, QDate today = QDate::currentDate());
