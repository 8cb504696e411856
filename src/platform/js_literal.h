#pragma once

#include <QString>

// text as a JavaScript (and JSON) string literal, quotes included. Besides what JSON escapes,
// U+2028 and U+2029 are escaped too, so the literal reads the same to every script parser.
QString jsStringLiteral(const QString &text);
