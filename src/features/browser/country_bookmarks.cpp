/*
 * Keeps a fixed table of official sites grouped by country and finds a country's sites by name.
 * Flags sit in a separate map keyed by the same names, so a country added to the table also needs
 * an entry there to get its own flag.
 */
#include "country_bookmarks.h"

#include <QHash>

const CountryBookmarks &countryBookmarks()
{
    // Built on the first call and constant afterwards, so references and pointers into it stay
    // valid between calls.
    static const CountryBookmarks table {
        {QStringLiteral("Thailand"),
            {
                {QStringLiteral("TDAC (Arrival Card)"), QStringLiteral("https://tdac.immigration.go.th/")},
                {QStringLiteral("TM30 (Residence Notification)"),
                    QStringLiteral("https://tm30.immigration.go.th/tm30/")},
                {QStringLiteral("DTV e-Visa"), QStringLiteral("https://www.thaievisa.go.th/")},
                {QStringLiteral("Thailand Privilege (Elite Visa)"),
                    QStringLiteral("https://www.thailandprivilege.co.th/")},
                {QStringLiteral("Thailand Immigration"), QStringLiteral("https://www.immigration.go.th/")},
            }},
        {QStringLiteral("Singapore"),
            {
                {QStringLiteral("ICA e-Services"), QStringLiteral("https://www.ica.gov.sg/")},
                {QStringLiteral("SG Arrival Card"),
                    QStringLiteral("https://eservices.ica.gov.sg/sgarrivalcard/")},
            }},
        {QStringLiteral("Malaysia"),
            {
                {QStringLiteral("Malaysia Digital Arrival Card"),
                    QStringLiteral("https://imigresen-online.imi.gov.my/mdac/main")},
                {QStringLiteral("eVISA Malaysia"), QStringLiteral("https://malaysiavisa.imi.gov.my/")},
            }},
        {QStringLiteral("United States"),
            {
                {QStringLiteral("EVUS (Electronic Visa Update System)"),
                    QStringLiteral("https://www.evus.gov/evus/#/enrollment/create/individual")},
                {QStringLiteral("ESTA (Visa Waiver Program)"),
                    QStringLiteral("https://esta.cbp.dhs.gov/esta")},
            }},
    };
    return table;
}

const QList<BookmarkSite> *bookmarksOf(const QString &country)
{
    // Binding by reference matters: the returned pointer must point into the static table, and a
    // copied pair would leave it dangling after the loop.
    for (const auto &[name, sites] : countryBookmarks()) {
        // The match is exact and case-sensitive: "Thailand" is found, "thailand" is not.
        if (name == country)
            return &sites;
    }
    // An unknown or empty name ends here, so callers must test for null before use.
    return nullptr;
}

QString countryFlag(const QString &country)
{
    static const QHash<QString, QString> countryFlags {
        {QStringLiteral("Thailand"), QStringLiteral("🇹🇭")},
        {QStringLiteral("Singapore"), QStringLiteral("🇸🇬")},
        {QStringLiteral("Malaysia"), QStringLiteral("🇲🇾")},
    };
    // "United States" has sites but no flag entry, so it gets the globe.
    return countryFlags.value(country, QStringLiteral("🌍"));
}
