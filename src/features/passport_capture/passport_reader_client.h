#pragma once

#include <QString>
#include <QStringList>
#include <QXmlStreamAttributes>

#include <QCoro/QCoroTask>

#include <optional>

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
    // The zone as the service read it, top line first (the "Line" children of the element).
    QStringList lines;

    // Builds the record from the attributes of an "MRZ" element. All 24 attributes the service
    // writes must be present (empty values are fine); throws std::runtime_error naming the first
    // one that is missing.
    static Mrz fromData(const QXmlStreamAttributes &element);

    bool operator==(const Mrz &) const = default;
};

// The desktop passport reader's client: asks the native OCR service (kelmor-ocr, behind the
// "windows_ocr" channel) for the MRZ of a picture.
class WindowsOcr
{
public:
    // The MRZ of the picture at `path`, or none when the service found none. Throws
    // std::runtime_error when the channel call fails, the answer is not text or not well-formed
    // XML, or its MRZ element lacks an attribute.
    static QCoro::Task<std::optional<Mrz>> getMrz(QString path);
    // The zone lines of the picture at `path` as the service read them, or none; throws as getMrz.
    static QCoro::Task<QStringList> zoneLines(QString path);

    // The first "MRZ" element at any depth of an answer, in document order. Where the answer has
    // none, `refusal` (when given) gets the reason the reader gave: the root's "Reason" attribute
    // ("NoZone", "ZoneUnclear", "DocumentNumberUncertain"...), empty when it gave none.
    static std::optional<Mrz> parseAnswer(const QString &xml, QString *refusal = nullptr);
    // getMrz with the reader's reason where it found no zone (see parseAnswer).
    static QCoro::Task<std::optional<Mrz>> getMrz(QString path, QString *refusal);
};
