#pragma once

#include "mrz_refusal.h"

#include <QString>

// The few words kelmor-ocr prints after "no answer: " to say why (a person may take a better photo).
QString refusalText(Refusal refusal);

// The reason as the answer's Reason attribute names it: the enumerator's own name ("NoZone").
QString refusalName(Refusal refusal);

// The reason the rule reader's words give ("name not certain"); ZoneUnclear for words it cannot place.
Refusal refusalFromText(const QString &text);
