/*
 * Offers a fixed table of countries as completions and gives back only the code of the one chosen.
 * The constructor turns each table row into an item whose visible text holds code and name
 * together, so typed text can match either, and stores the bare code beside it under a separate
 * role. pathFromIndex reads that role back, so whatever the constructor stores there is what lands
 * in the field.
 */
#include "country_completer.h"

#include <QStandardItemModel>

namespace {

struct Country
{
    const char *code;
    const char *name;
};

// ICAO 9303 codes; "D" is the code German passports carry in their machine-readable zone.
constexpr Country kCountries[] = {
    {"ARE", "United Arab Emirates"},
    {"ARG", "Argentina"},
    {"AUS", "Australia"},
    {"AUT", "Austria"},
    {"BEL", "Belgium"},
    {"BGD", "Bangladesh"},
    {"BRA", "Brazil"},
    {"BRN", "Brunei"},
    {"CAN", "Canada"},
    {"CHE", "Switzerland"},
    {"CHL", "Chile"},
    {"CHN", "China"},
    {"COL", "Colombia"},
    {"CZE", "Czechia"},
    {"D", "Germany (passport zone)"},
    {"DEU", "Germany"},
    {"DNK", "Denmark"},
    {"EGY", "Egypt"},
    {"ESP", "Spain"},
    {"FIN", "Finland"},
    {"FRA", "France"},
    {"GBR", "United Kingdom"},
    {"GRC", "Greece"},
    {"HKG", "Hong Kong"},
    {"HUN", "Hungary"},
    {"IDN", "Indonesia"},
    {"IND", "India"},
    {"IRL", "Ireland"},
    {"ISR", "Israel"},
    {"ITA", "Italy"},
    {"JPN", "Japan"},
    {"KAZ", "Kazakhstan"},
    {"KHM", "Cambodia"},
    {"KOR", "South Korea"},
    {"LAO", "Laos"},
    {"LKA", "Sri Lanka"},
    {"MAC", "Macao"},
    {"MEX", "Mexico"},
    {"MMR", "Myanmar"},
    {"MNG", "Mongolia"},
    {"MYS", "Malaysia"},
    {"NLD", "Netherlands"},
    {"NOR", "Norway"},
    {"NPL", "Nepal"},
    {"NZL", "New Zealand"},
    {"PAK", "Pakistan"},
    {"PER", "Peru"},
    {"PHL", "Philippines"},
    {"POL", "Poland"},
    {"PRT", "Portugal"},
    {"QAT", "Qatar"},
    {"ROU", "Romania"},
    {"RUS", "Russia"},
    {"SAU", "Saudi Arabia"},
    {"SGP", "Singapore"},
    {"SWE", "Sweden"},
    {"THA", "Thailand"},
    {"TUR", "Türkiye"},
    {"TWN", "Taiwan"},
    {"UKR", "Ukraine"},
    {"USA", "United States"},
    {"VNM", "Vietnam"},
    {"ZAF", "South Africa"},
};

// The constructor writes the code under this role and pathFromIndex reads it, so the two have to
// stay in step.
constexpr int kCodeRole = Qt::UserRole + 1;

} // namespace

CountryCompleter::CountryCompleter(QObject *parent)
    : QCompleter(parent)
{
    auto *model = new QStandardItemModel(this);
    for (const Country &country : kCountries) {
        const QString code = QString::fromLatin1(country.code);
        // Nothing sorts the rows later, so the popup shows them in table order. The name is
        // decoded as UTF-8 because "Türkiye" is not plain ASCII.
        auto *item = new QStandardItem(code + QStringLiteral("  ") + QString::fromUtf8(country.name));
        item->setData(code, kCodeRole);
        model->appendRow(item);
    }
    setModel(model);
    setCaseSensitivity(Qt::CaseInsensitive);
    // Matches anywhere in the row: "land" finds "CHE  Switzerland" as well as "THA  Thailand". A
    // prefix match would reach only the codes.
    setFilterMode(Qt::MatchContains);
    setCompletionMode(QCompleter::PopupCompletion);
    setMaxVisibleItems(8);
}

QString CountryCompleter::pathFromIndex(const QModelIndex &index) const
{
    // Without this override the whole row text would go into the field. An invalid index gives an
    // empty string.
    return index.data(kCodeRole).toString();
}
