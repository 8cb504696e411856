#pragma once

#include "mrz_refusal.h"

#include "mrz/mrz_parser.h"

#include <QByteArray>

#include <optional>

// The XML document kelmor-ocr prints: an "OcrResult" root with one "MRZ" element carrying the zone
// as 24 attributes, or without it when no zone could be read with all check digits holding.
// `unsure` names fields left empty because their print was not certain; it becomes an "Unsure"
// attribute ("personal number, optional data") when there are any. Without a zone, the root carries
// `why` as a Reason attribute (the Refusal's name, "NoZone").
QByteArray mrzAnswerXml(
    const std::optional<mrz::MrzResult> &mrz, const QStringList &unsure = {}, Refusal why = Refusal::NoZone);
