#pragma once

#include <QByteArray>

// A long form as some portals build it: sections with headings, each question in a form group,
// labelled in the usual ways (a <label for>, a wrapping label, aria-labelledby, a caption in the
// table cell before it). With passportWords every question asks for a passport detail, otherwise
// none does. The page publishes how many of its inputs hold a value in <pre id="state">.
QByteArray largeForm(int inputs, bool passportWords);
