#pragma once

#include "features/profiles/profile.h"

#include <QString>

#include <QCoro/QCoroTask>

// Turns a passport image into a profile through the native OCR service.
class PassportOcrService
{
public:
    // Throws std::runtime_error when the image cannot be turned into a profile.
    QCoro::Task<PassportProfile> parseImage(QString path);
    QCoro::Task<PassportProfile> runWindowsOcr(QString path);
};
