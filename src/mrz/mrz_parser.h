#pragma once

#include "mrz_layout.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace mrz {

enum class MrzSex { Male, Female, Unspecified };

struct MrzCheck
{
    QChar digit; // as printed
    bool valid = false;
};

// One machine-readable zone, read field by field. Names have their fillers turned into blanks and
// no trailing blanks; the document number has no fillers; other texts are as printed.
struct MrzResult
{
    MrzFormat format = MrzFormat::TD3;
    QStringList lines;

    QString documentCode; // the first two characters, fillers removed ("P", "ID")
    QString documentType; // the first character
    QString documentSubType; // the second character, empty for a filler
    QString issuingState; // fillers removed ("D" for Germany)
    QString surnames;
    QString givenNames;
    QString documentNumber;
    QString nationality; // fillers removed
    QString birthDateText; // YYMMDD
    std::optional<QDate> birthDate;
    QChar sexCode; // M, F, X or the filler
    MrzSex sex = MrzSex::Unspecified;
    QString expiryDateText; // YYMMDD
    std::optional<QDate> expiryDate;
    QString personalNumber; // TD3 only, fillers removed
    QString optionalData1; // TD1 line 1 / TD2 and visa line 2 optional data, fillers removed
    QString optionalData2; // TD1 line 2 optional data, fillers removed

    MrzCheck documentNumberCheck;
    MrzCheck birthDateCheck;
    MrzCheck expiryDateCheck;
    MrzCheck personalNumberCheck; // TD3 only
    MrzCheck compositeCheck; // a visa has none: an empty digit that holds

    bool allChecksValid() const;
};

enum class MrzDateKind { Birth, Expiry };

// The date of an MRZ YYMMDD text under the century rule below, or none when the text is not six
// digits or names no calendar day.
std::optional<QDate> mrzDate(QStringView yymmdd, MrzDateKind kind, QDate today = QDate::currentDate());

// Reads the fields of a zone of 2x44 (TD3), 2x36 (TD2) or 3x30 (TD1) characters whatever its check
// digits say; none when the shape or a character does not fit. Surrounding blanks are ignored. A
// two-line zone whose type is V is a visa (MRV-A, MRV-B).
//
// Two-digit years: a birth date is the latest such date not after `today` (a person is not born in
// the future); an expiry date is the 20YY year unless that lies more than 50 years after `today`,
// then 19YY. A date that does not exist
// gives no QDate (the text stays).
std::optional<MrzResult> readMrz(const QStringList &lines, QDate today = QDate::currentDate());

// As readMrz, but only a zone whose check digits all hold gives a result.
std::optional<MrzResult> parseMrz(const QStringList &lines, QDate today = QDate::currentDate());

} // namespace mrz
