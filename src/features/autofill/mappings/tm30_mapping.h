#pragma once

#include "features/autofill/field_row.h"
#include "features/profiles/profile.h"

// The Thai TM30 residence notification's fields: values, selectors and list choices.
class Tm30FieldMapping
{
public:
    // Every row is optional: the page's versions differ in the fields they show, and a field the
    // page does not offer (or keeps locked) is not one to report.
    static FieldRows rows(const PassportProfile &profile);
};
