#pragma once

#include "mrz_refusal.h"

#include <QString>

// The few words kelmor-ocr prints after "no answer: " to say why (a person may take a better photo).
QString refusalText(Refusal refusal);
