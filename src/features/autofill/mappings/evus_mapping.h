#pragma once

#include "features/autofill/autofill_models.h"
#include "features/profiles/profile.h"

// The US EVUS enrolment's values and selectors.
class EvusFieldMapping
{
public:
    static FieldValues values(const PassportProfile &profile);
    static const FieldLists &selectors();

private:
    friend class EvusMappingTest;
    // "January" to "December" for 1 to 12; empty text for anything else.
    static QString monthName(const QString &number);
};
