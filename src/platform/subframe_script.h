#pragma once

#include <QString>

// Adds a script that runs in the isolated world of every subframe document of every engine profile,
// cross-origin ones included, from its creation on (the bridge does not reach subframes). A
// script of the same name is replaced.
void addSubframeScript(const QString &name, const QString &source);
