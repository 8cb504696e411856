#pragma once

#include "features/autofill/autofill_models.h"

// How the profile's codes read in the forms' lists.
namespace Choices {

// A country list's option for a passport code ("CHN", "D"): its codes ("CHN", "CN"), its names
// and demonyms ("China", "People's Republic of China", "Chinese"); typed as the ISO code first,
// then the name, then the demonym. A code the country table does not know stands for itself.
FieldChoice country(const QString &code);

// The sex as a passport writes it: F, M, or X for unspecified.
enum class Sex { female, male, unspecified };
// "F", "Female", "woman" are female; "M", "Male", "man" male; anything else ("X", "<", "Unknown",
// "None") is unspecified, never one of the two.
Sex sexOf(const QString &sex);
// The options that stand for it: "F"/"Female", "M"/"Male", and for unspecified "Undefined",
// "Unspecified" and the like; a form with none of those is left alone.
FieldChoice sex(const QString &sex);

// A value that is its own option text and code (a province, a day, a month name).
FieldChoice literal(const QString &value);

} // namespace Choices
