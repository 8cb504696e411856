#pragma once

#include "features/autofill/autofill_models.h"
#include "features/profiles/profile.h"

// The Thai Digital Arrival Card's values, selectors and label texts.
class TdacFieldMapping
{
public:
    static FieldValues values(const PassportProfile &profile);
    static const FieldLists &selectors();
    static const FieldLists &labels();
};
