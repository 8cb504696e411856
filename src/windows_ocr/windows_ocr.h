#pragma once

#include "mrz.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// Client of the native OCR service on the "windows_ocr" channel.
class WindowsOcr
{
public:
    // The MRZ of the picture at `path`, or none when the service found none. Throws
    // std::runtime_error when the channel call fails, the answer is not text or not well-formed
    // XML, or its MRZ element lacks an attribute.
    static QCoro::Task<std::optional<Mrz>> getMrz(QString path);

    // The first "MRZ" element at any depth of an answer, in document order.
    static std::optional<Mrz> parseAnswer(const QString &xml);
};
