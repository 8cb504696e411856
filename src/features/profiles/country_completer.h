#pragma once

#include <QCompleter>

// Completes a country field from its ICAO code or its name: typing "thai" or "THA" offers
// "THA  Thailand", and choosing it puts "THA" in the field. The list holds the states travellers
// most often carry passports of; any other three-letter code can still be typed.
class CountryCompleter : public QCompleter
{
    Q_OBJECT
public:
    explicit CountryCompleter(QObject *parent = nullptr);

    QString pathFromIndex(const QModelIndex &index) const override;
};
