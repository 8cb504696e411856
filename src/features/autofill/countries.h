#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// A code that a passport carries in its issuing-state or nationality field: every ISO 3166-1
// country, and ICAO's own document codes ("D" for Germany, the British classes of nationality,
// the United Nations, stateless and refugee codes, RKS, EUE and the organisations).
struct Country
{
    QString code; // as written in the passport: "CHN", "D", "GBN", "XXA"
    QString alpha3; // ISO 3166-1 alpha-3 of the state: "DEU" for "D", "GBR" for "GBN"; empty without one
    QString alpha2; // ISO 3166-1 alpha-2 of that state ("XK" for Kosovo); empty without one
    QString name; // English short name: "China", "South Korea", "Stateless person"
    QStringList otherNames; // official and everyday forms: "People's Republic of China"
    QStringList demonyms; // as nationality lists write them: "Chinese"
    QString callingCode; // ITU-T E.164 country code, digits only ("86"); empty where there is none
};

namespace Countries {

// Every entry: the ISO countries by alpha-3, then ICAO's own codes.
const QList<Country> &all();

// The entry for a passport code, an ISO alpha-3 or an ISO alpha-2, in any case, blanks around it
// ignored ("D" and "deu" both give Germany, "GB" gives the United Kingdom, not a class of British
// nationality). nullptr when the code is unknown.
const Country *find(QStringView code);

// The calling code that begins a number written in international form ("+66 81 234 5678",
// "0066 81…", "+1-242…" gives "1"); empty when the number is not in that form or no code fits.
QString callingCodeOfNumber(QStringView phone);

} // namespace Countries
