#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// A JSON object that is not a valid trip; what() names the first member that does not fit.
class TripFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The other half of every arrival card: where the traveller goes, when, how, why and where they
// stay, and who travels. A value: a change builds a new record.
struct Trip
{
    QString id;
    QString name; // the traveller's own label: "Bangkok, March"
    std::optional<QString> destinationCountry; // ICAO code
    std::optional<QString> arrivalDate; // YYYY-MM-DD
    std::optional<QString> departureDate;
    std::optional<QString> travelMode; // one of travelModes()
    std::optional<QString> transportNo; // flight, vessel or vehicle number
    std::optional<QString> boardingCountry; // ICAO code
    std::optional<QString> boardingPort; // IATA airport code or port name
    std::optional<QString> purpose; // one of purposes()
    std::optional<QString> accommodationType; // one of accommodationTypes()
    std::optional<QString> accommodationName;
    std::optional<QString> address;
    std::optional<QString> city;
    std::optional<QString> district;
    std::optional<QString> subDistrict;
    std::optional<QString> province;
    std::optional<QString> postcode;
    QStringList travellerIds; // profile ids, in travelling order
    QStringList visitedCountries; // codes of the last 14 days

    static const QStringList &travelModes(); // AIR, LAND, SEA
    static const QStringList &purposes(); // HOLIDAY, BUSINESS, ...
    static const QStringList &accommodationTypes(); // HOTEL, HOSTEL, ...

    // Every member in declaration order; absent optionals as null.
    QJsonObject toJson() const;
    // toJson as compact JSON text, members in declaration order: the stored form.
    QByteArray toCompactJson() const;
    static const QStringList &jsonMembers();

    // Unknown members are ignored and missing optional ones read as absent. Throws
    // TripFormatError naming the first member that does not fit.
    static Trip fromJson(const QJsonObject &json);

    bool operator==(const Trip &) const = default;
};
