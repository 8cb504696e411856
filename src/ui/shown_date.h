#pragma once

#include <QDate>
#include <QString>

// A date as the interface shows it, in the interface language's way (English: YYYY-MM-DD, as
// stored). Stored dates and dates typed into forms never go through this.
QString shownDate(QDate date);
// The same for a stored YYYY-MM-DD text; a text that is no such date is shown as it is.
QString shownDate(const QString &isoDate);
