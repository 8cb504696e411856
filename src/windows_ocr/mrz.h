#pragma once

#include <QString>
#include <QXmlStreamAttributes>

// The MRZ record of the OCR service's answer: eight texts, copied exactly as the service wrote them.
struct Mrz
{
    QString country;
    QString lastName;
    QString name;
    QString docNumber;
    QString nationality;
    QString birthDate; // YYMMDD
    QString expDate; // YYMMDD
    QString sex;

    // Builds the record from the attributes of an "MRZ" element. All 24 attributes the service
    // writes must be present (empty values are fine); throws std::runtime_error naming the first
    // one that is missing.
    static Mrz fromData(const QXmlStreamAttributes &element);

    bool operator==(const Mrz &) const = default;
};
