#pragma once

#include <QList>
#include <QPair>
#include <QString>

// One launcher entry.
struct BookmarkSite
{
    QString label;
    QString url; // absolute https address, compared with stored values as exact text
};

using CountryBookmarks = QList<QPair<QString, QList<BookmarkSite>>>;

// Popular visa and arrival-card sites by country, in the order of the country picker; the first
// site of a country is its default.
const CountryBookmarks &countryBookmarks();

// The sites of a country, or none when the country is not in the table.
const QList<BookmarkSite> *bookmarksOf(const QString &country);

// A country's or a site's name of the table as the interface shows it, in its language.
QString bookmarkName(const QString &name);
// The flag shown before a country's name; "🌍" for a country without one.
QString countryFlag(const QString &country);
