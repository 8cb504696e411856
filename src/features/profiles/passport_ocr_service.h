#pragma once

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

    // MRZ date YYMMDD to YYYY-MM-DD; years above (current year mod 100) + 10 are 19YY, others 20YY.
    // A text that is not six characters with a numeric year part is returned unchanged; month and
    // day are copied as they are.
    static QString formatDate(const QString &yymmdd);
    static QString formatDate(const QString &yymmdd, int currentYear);

    // "Unknown" for an empty code, "Male" for one starting with M (any case), else "Female".
    static QString sexWord(const QString &sex);
};
