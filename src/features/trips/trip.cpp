/*
 * Turns a Trip into JSON and back, and holds the word lists that limit its travel mode, purpose
 * and accommodation type. Reading goes member by member through small helpers that tie the shared
 * JSON readers to TripFormatError and this record's name. Writing goes through toJson, and
 * toCompactJson then puts the members in the order of jsonMembers. Each member's name therefore
 * stands in toJson, fromJson and jsonMembers, and a new member has to be added to all three.
 */
#include "trip.h"

#include "platform/json_record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

constexpr char kRecord[] = "trip";

QString requiredText(const QJsonObject &json, const QString &member)
{
    return JsonRecord::requiredText<TripFormatError>(json, member, kRecord);
}

std::optional<QString> optionalText(const QJsonObject &json, const QString &member)
{
    return JsonRecord::optionalText<TripFormatError>(json, member, kRecord);
}

// An optional member that must be one of a fixed set of words.
std::optional<QString> optionalWord(const QJsonObject &json, const QString &member, const QStringList &words)
{
    const std::optional<QString> value = optionalText(json, member);
    // An absent value passes, since the member is optional. The match is exact and minds case:
    // "AIR" is accepted for travelMode, while "air" is rejected with "must be one of AIR, LAND,
    // SEA".
    if (value && !words.contains(*value))
        JsonRecord::reject<TripFormatError>(
            kRecord, member, QStringLiteral("must be one of %1").arg(words.join(QStringLiteral(", "))));
    return value;
}

QStringList textList(const QJsonObject &json, const QString &member)
{
    return JsonRecord::textList<TripFormatError>(json, member, kRecord);
}

QJsonValue nullable(const std::optional<QString> &value)
{
    return JsonRecord::nullable(value);
}

} // namespace

// The stored words, not what the user reads. The trip editor pairs them by position with its
// translated labels, so a change of order here needs the same change there, or "Land" would store
// SEA.
const QStringList &Trip::travelModes()
{
    static const QStringList words {QStringLiteral("AIR"), QStringLiteral("LAND"), QStringLiteral("SEA")};
    return words;
}

// Stored words, paired by position with the editor's labels: VISIT, the eighth, is shown as
// "Visiting". Dropping or renaming a word makes fromJson reject the trips already stored with it.
const QStringList &Trip::purposes()
{
    static const QStringList words {QStringLiteral("HOLIDAY"), QStringLiteral("BUSINESS"),
        QStringLiteral("MEETING"), QStringLiteral("EDUCATION"), QStringLiteral("EMPLOYMENT"),
        QStringLiteral("MEDICAL"), QStringLiteral("TRANSIT"), QStringLiteral("VISIT"),
        QStringLiteral("OTHER")};
    return words;
}

// Stored words under the same two rules: their order matches the editor's labels, and stored trips
// depend on their spelling.
const QStringList &Trip::accommodationTypes()
{
    static const QStringList words {QStringLiteral("HOTEL"), QStringLiteral("HOSTEL"),
        QStringLiteral("GUEST_HOUSE"), QStringLiteral("FRIEND_FAMILY"), QStringLiteral("APARTMENT"),
        QStringLiteral("OTHER")};
    return words;
}

// The order of the members in the stored text. It is needed because QJsonObject sorts its keys:
// left alone, "accommodationName" would come first, where this list puts "id" first.
const QStringList &Trip::jsonMembers()
{
    static const QStringList members {QStringLiteral("id"), QStringLiteral("name"),
        QStringLiteral("destinationCountry"), QStringLiteral("arrivalDate"), QStringLiteral("departureDate"),
        QStringLiteral("travelMode"), QStringLiteral("transportNo"), QStringLiteral("boardingCountry"),
        QStringLiteral("boardingPort"), QStringLiteral("purpose"), QStringLiteral("accommodationType"),
        QStringLiteral("accommodationName"), QStringLiteral("address"), QStringLiteral("city"),
        QStringLiteral("district"), QStringLiteral("subDistrict"), QStringLiteral("province"),
        QStringLiteral("postcode"), QStringLiteral("travellerIds"), QStringLiteral("visitedCountries")};
    return members;
}

QJsonObject Trip::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("id"), id);
    json.insert(QStringLiteral("name"), name);
    // An absent value is written as null instead of being left out, so the object has the same
    // keys for every trip.
    json.insert(QStringLiteral("destinationCountry"), nullable(destinationCountry));
    json.insert(QStringLiteral("arrivalDate"), nullable(arrivalDate));
    json.insert(QStringLiteral("departureDate"), nullable(departureDate));
    json.insert(QStringLiteral("travelMode"), nullable(travelMode));
    json.insert(QStringLiteral("transportNo"), nullable(transportNo));
    json.insert(QStringLiteral("boardingCountry"), nullable(boardingCountry));
    json.insert(QStringLiteral("boardingPort"), nullable(boardingPort));
    json.insert(QStringLiteral("purpose"), nullable(purpose));
    json.insert(QStringLiteral("accommodationType"), nullable(accommodationType));
    json.insert(QStringLiteral("accommodationName"), nullable(accommodationName));
    json.insert(QStringLiteral("address"), nullable(address));
    json.insert(QStringLiteral("city"), nullable(city));
    json.insert(QStringLiteral("district"), nullable(district));
    json.insert(QStringLiteral("subDistrict"), nullable(subDistrict));
    json.insert(QStringLiteral("province"), nullable(province));
    json.insert(QStringLiteral("postcode"), nullable(postcode));
    // The lists have no absent state: an empty one is written as [].
    json.insert(QStringLiteral("travellerIds"), QJsonArray::fromStringList(travellerIds));
    json.insert(QStringLiteral("visitedCountries"), QJsonArray::fromStringList(visitedCountries));
    return json;
}

// Gives a whole trip or throws; a caller never gets one that is half filled. Dates and country
// codes are read as plain text here, and it is the editor that applies rules to them.
Trip Trip::fromJson(const QJsonObject &json)
{
    // Read in declaration order, so the error names the first member that does not fit.
    Trip t;
    // The id and the name are the two texts a trip can't do without; the other texts may be
    // absent.
    t.id = requiredText(json, QStringLiteral("id"));
    t.name = requiredText(json, QStringLiteral("name"));
    t.destinationCountry = optionalText(json, QStringLiteral("destinationCountry"));
    t.arrivalDate = optionalText(json, QStringLiteral("arrivalDate"));
    t.departureDate = optionalText(json, QStringLiteral("departureDate"));
    // The word list is the one the editor offers, so a mode picked there can be read back.
    t.travelMode = optionalWord(json, QStringLiteral("travelMode"), travelModes());
    t.transportNo = optionalText(json, QStringLiteral("transportNo"));
    t.boardingCountry = optionalText(json, QStringLiteral("boardingCountry"));
    t.boardingPort = optionalText(json, QStringLiteral("boardingPort"));
    t.purpose = optionalWord(json, QStringLiteral("purpose"), purposes());
    t.accommodationType = optionalWord(json, QStringLiteral("accommodationType"), accommodationTypes());
    t.accommodationName = optionalText(json, QStringLiteral("accommodationName"));
    t.address = optionalText(json, QStringLiteral("address"));
    t.city = optionalText(json, QStringLiteral("city"));
    t.district = optionalText(json, QStringLiteral("district"));
    t.subDistrict = optionalText(json, QStringLiteral("subDistrict"));
    t.province = optionalText(json, QStringLiteral("province"));
    t.postcode = optionalText(json, QStringLiteral("postcode"));
    t.travellerIds = textList(json, QStringLiteral("travellerIds"));
    t.visitedCountries = textList(json, QStringLiteral("visitedCountries"));
    return t;
}

QByteArray Trip::toCompactJson() const
{
    return JsonRecord::compactInOrder(toJson(), jsonMembers());
}
