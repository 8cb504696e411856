#pragma once

#include "features/profiles/profile.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

#include <QCoro/QCoroTask>

// The reader found no zone it is sure of in the picture. `refusal` is the reason it gave
// ("NoZone", "ZoneUnclear", "DocumentNumberUncertain"...), empty when it gave none.
class PassportNotRead : public std::runtime_error
{
public:
    PassportNotRead(const std::string &what, QString refusal)
        : std::runtime_error(what)
        , m_refusal(std::move(refusal))
    {
    }
    QString refusal() const { return m_refusal; }

private:
    QString m_refusal;
};

// A profile read from a picture, and the zone's lines it was read from.
struct PassportReading
{
    PassportProfile profile;
    QStringList zoneLines;
};

// Turns a passport image into a profile through the native OCR service.
class PassportOcrService
{
public:
    // Throws PassportNotRead when the reader found no zone, std::runtime_error on other failures.
    QCoro::Task<PassportReading> readPassport(QString path);
    // Throws std::runtime_error when the image cannot be turned into a profile.
    QCoro::Task<PassportProfile> parseImage(QString path);
    QCoro::Task<PassportProfile> runWindowsOcr(QString path);
};
