#pragma once

#include "mrz/mrz_parser.h"
#include "profile.h"

#include <QString>

#include <QCoro/QCoroTask>

// Turns a passport image into a profile through the native OCR service.
class PassportOcrService
{
public:
    // Throws std::runtime_error when the image cannot be turned into a profile.
    QCoro::Task<PassportProfile> parseImage(QString path);
    QCoro::Task<PassportProfile> runWindowsOcr(QString path);

    // MRZ date YYMMDD to YYYY-MM-DD, with the zone's own century rule (mrz::mrzDate): a birth date
    // is never after today, an expiry date is 20YY unless that is more than 50 years ahead. A text
    // that is not six characters with a numeric year part is returned unchanged; month and day that
    // name no day are copied as they are.
    static QString formatDate(
        const QString &yymmdd, mrz::MrzDateKind kind, QDate today = QDate::currentDate());

    // "Unknown" for an empty code, "Male" for one starting with M (any case), else "Female".
    static QString sexWord(const QString &sex);
};
