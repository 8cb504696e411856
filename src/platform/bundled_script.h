#pragma once

#include <QString>

// The text of a script compiled into the program as a resource (":/autofill/scripts/…"), read
// once and kept. A missing one is a fault of the build: throws std::logic_error naming it.
QString bundledScript(const QString &resourcePath);
