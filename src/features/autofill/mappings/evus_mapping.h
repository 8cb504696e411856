#pragma once

#include "features/autofill/field_row.h"
#include "features/profiles/profile.h"

// The US EVUS enrolment's fields: values and selectors.
class EvusFieldMapping
{
public:
    static FieldRows rows(const PassportProfile &profile);

private:
    friend class EvusMappingTest;
    // "January" to "December" for 1 to 12; empty text for anything else.
    static QString monthName(const QString &number);
};
