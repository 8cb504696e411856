#pragma once

#include "passport_import.h"

#include <functional>

class QMenu;

// The ways to make a profile as menu entries, wherever "Create profile" or "Add traveller" is
// offered: "From a passport photo…", "Enter by hand…", "Paste the MRZ lines…". A chosen entry
// calls `chosen` with its way.
void addProfileSourceActions(QMenu *menu, const std::function<void(ProfileSource)> &chosen);
