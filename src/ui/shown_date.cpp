#include "shown_date.h"

#include <QCoreApplication>
#include <QLocale>

QString shownDate(QDate date)
{
    // Month names, where the format asks for them, come from the interface's locale.
    return QLocale().toString(date,
        QCoreApplication::translate("ShownDate", "yyyy-MM-dd",
            "the format of dates shown to the user, as QDate::toString reads it (M, MM, MMM, d, yyyy)"));
}

QString shownDate(const QString &isoDate)
{
    const QDate date = QDate::fromString(isoDate.trimmed(), Qt::ISODate);
    return date.isValid() ? shownDate(date) : isoDate;
}
