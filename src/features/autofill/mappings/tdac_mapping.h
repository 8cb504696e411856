#pragma once

#include "features/autofill/autofill_models.h"
#include "features/profiles/profile.h"

// The Thai Digital Arrival Card's values, selectors and label texts.
class TdacFieldMapping
{
public:
    // The phone as the form asks for it: the calling code on its own, digits only, and the number.
    struct Phone
    {
        QString callingCode;
        QString number;
    };
    // The code comes from a number in international form (then the number is the rest, as digits),
    // else from the profile's own calling code, else from the issuing country.
    static Phone phone(const PassportProfile &profile);

    static FieldValues values(const PassportProfile &profile);
    static FieldChoices choices(const PassportProfile &profile);
    static const FieldLists &selectors();
    static const FieldLists &labels();
};
