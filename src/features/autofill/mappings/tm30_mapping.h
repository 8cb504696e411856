#pragma once

#include "features/autofill/autofill_models.h"
#include "features/profiles/profile.h"

// The Thai TM30 residence notification's values and selectors.
class Tm30FieldMapping
{
public:
    static FieldValues values(const PassportProfile &profile);
    static FieldChoices choices(const PassportProfile &profile);
    static const FieldLists &selectors();
};
