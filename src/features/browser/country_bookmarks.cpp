#include "country_bookmarks.h"

#include <QCoreApplication>
#include <QHash>

// Names are marked for translation; the table keeps the English ones, which are stored as they are.
const CountryBookmarks &countryBookmarks()
{
    static const CountryBookmarks table {
        {QStringLiteral(QT_TRANSLATE_NOOP("CountryBookmarks", "Thailand")),
            {
                {QStringLiteral(QT_TRANSLATE_NOOP("CountryBookmarks", "TDAC (Arrival Card)")),
                    QStringLiteral("https://tdac.immigration.go.th/")},
                {QStringLiteral(QT_TRANSLATE_NOOP("CountryBookmarks", "TM30 (Residence Notification)")),
                    QStringLiteral("https://tm30.immigration.go.th/tm30/")},
                {QStringLiteral(QT_TRANSLATE_NOOP("CountryBookmarks", "DTV e-Visa")),
                    QStringLiteral("https://www.thaievisa.go.th/")},
                {QStringLiteral(QT_TRANSLATE_NOOP("CountryBookmarks", "Thailand Privilege (Elite Visa)")),
                    QStringLiteral("https://www.thailandprivilege.co.th/")},
                {QStringLiteral(QT_TRANSLATE_NOOP("CountryBookmarks", "Thailand Immigration")),
                    QStringLiteral("https://www.immigration.go.th/")},
            }},
        {QStringLiteral(QT_TRANSLATE_NOOP("CountryBookmarks", "Singapore")),
            {
                {QStringLiteral(QT_TRANSLATE_NOOP("CountryBookmarks", "ICA e-Services")),
                    QStringLiteral("https://www.ica.gov.sg/")},
                {QStringLiteral(QT_TRANSLATE_NOOP("CountryBookmarks", "SG Arrival Card")),
                    QStringLiteral("https://eservices.ica.gov.sg/sgarrivalcard/")},
            }},
        {QStringLiteral(QT_TRANSLATE_NOOP("CountryBookmarks", "Malaysia")),
            {
                {QStringLiteral(QT_TRANSLATE_NOOP("CountryBookmarks", "Malaysia Digital Arrival Card")),
                    QStringLiteral("https://imigresen-online.imi.gov.my/mdac/main")},
                {QStringLiteral(QT_TRANSLATE_NOOP("CountryBookmarks", "eVISA Malaysia")),
                    QStringLiteral("https://malaysiavisa.imi.gov.my/")},
            }},
        {QStringLiteral(QT_TRANSLATE_NOOP("CountryBookmarks", "United States")),
            {
                {QStringLiteral(
                     QT_TRANSLATE_NOOP("CountryBookmarks", "EVUS (Electronic Visa Update System)")),
                    QStringLiteral("https://www.evus.gov/evus/#/enrollment/create/individual")},
                {QStringLiteral(QT_TRANSLATE_NOOP("CountryBookmarks", "ESTA (Visa Waiver Program)")),
                    QStringLiteral("https://esta.cbp.dhs.gov/esta")},
            }},
    };
    return table;
}

QString bookmarkName(const QString &name)
{
    return QCoreApplication::translate("CountryBookmarks", name.toUtf8().constData());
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
