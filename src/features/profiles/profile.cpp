/*
 * Converts a passport profile to and from JSON and builds its one-line display name. Reading and
 * writing go through the JsonRecord helpers, bound here to the profile's record name and, for
 * reading, to its error type. The compact text takes its members from toJson and their order from
 * jsonMembers, so a new member has to be added to toJson, fromJson and the name list together.
 */
#include "profile.h"

#include "platform/json_record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

constexpr char kRecord[] = "profile";

QString requiredText(const QJsonObject &json, const QString &member)
{
    return JsonRecord::requiredText<ProfileFormatError>(json, member, kRecord);
}

std::optional<QString> optionalText(const QJsonObject &json, const QString &member)
{
    return JsonRecord::optionalText<ProfileFormatError>(json, member, kRecord);
}

QStringList textList(const QJsonObject &json, const QString &member)
{
    return JsonRecord::textList<ProfileFormatError>(json, member, kRecord);
}

// The writing overload: it takes one optional and gives a JSON value, while the overload above
// takes an object and a member name and reads.
QJsonValue optionalText(const std::optional<QString> &value)
{
    return JsonRecord::nullable(value);
}

} // namespace

// "E12345678", "MEI" and "LI" give "E12345678 • MEI LI". The middle name is left out, and empty
// parts still leave their separators behind.
QString PassportProfile::displayName() const
{
    return passportNo + QStringLiteral(" \u2022 ") + givenName + QLatin1Char(' ') + surname;
}

// Required texts are written even when empty. Optional ones go through optionalText, so their key
// is present whether or not they have a value.
QJsonObject PassportProfile::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("id"), id);
    json.insert(QStringLiteral("passportNo"), passportNo);
    json.insert(QStringLiteral("issuingCountry"), issuingCountry);
    json.insert(QStringLiteral("nationality"), nationality);
    json.insert(QStringLiteral("givenName"), givenName);
    json.insert(QStringLiteral("surname"), surname);
    json.insert(QStringLiteral("middleName"), optionalText(middleName));
    json.insert(QStringLiteral("sex"), sex);
    json.insert(QStringLiteral("dateOfBirthIso"), dateOfBirthIso);
    json.insert(QStringLiteral("placeOfBirth"), optionalText(placeOfBirth));
    json.insert(QStringLiteral("placeOfIssue"), optionalText(placeOfIssue));
    json.insert(QStringLiteral("issueDateIso"), optionalText(issueDateIso));
    json.insert(QStringLiteral("expiryDateIso"), expiryDateIso);
    json.insert(QStringLiteral("phone"), optionalText(phone));
    json.insert(QStringLiteral("phoneNumbers"), QJsonArray::fromStringList(phoneNumbers));
    json.insert(QStringLiteral("email"), optionalText(email));
    json.insert(QStringLiteral("phoneCountryCode"), optionalText(phoneCountryCode));
    return json;
}

// An error thrown by one of the readers leaves before p is returned, so a caller never receives a
// half-filled profile.
PassportProfile PassportProfile::fromJson(const QJsonObject &json)
{
    // Members are read in declaration order so the error names the first one that does not fit.
    PassportProfile p;
    p.id = requiredText(json, QStringLiteral("id"));
    p.passportNo = requiredText(json, QStringLiteral("passportNo"));
    p.issuingCountry = requiredText(json, QStringLiteral("issuingCountry"));
    p.nationality = requiredText(json, QStringLiteral("nationality"));
    p.givenName = requiredText(json, QStringLiteral("givenName"));
    p.surname = requiredText(json, QStringLiteral("surname"));
    p.middleName = optionalText(json, QStringLiteral("middleName"));
    p.sex = requiredText(json, QStringLiteral("sex"));
    p.dateOfBirthIso = requiredText(json, QStringLiteral("dateOfBirthIso"));
    p.placeOfBirth = optionalText(json, QStringLiteral("placeOfBirth"));
    p.placeOfIssue = optionalText(json, QStringLiteral("placeOfIssue"));
    p.issueDateIso = optionalText(json, QStringLiteral("issueDateIso"));
    p.expiryDateIso = requiredText(json, QStringLiteral("expiryDateIso"));
    p.phone = optionalText(json, QStringLiteral("phone"));
    p.phoneNumbers = textList(json, QStringLiteral("phoneNumbers"));
    p.email = optionalText(json, QStringLiteral("email"));
    p.phoneCountryCode = optionalText(json, QStringLiteral("phoneCountryCode"));
    return p;
}

// The list is built on the first call and then shared, so the returned reference stays good for
// later callers. Its order decides the order of the stored text; the order of the insert calls in
// toJson does not.
const QStringList &PassportProfile::jsonMembers()
{
    static const QStringList members {
        QStringLiteral("id"),
        QStringLiteral("passportNo"),
        QStringLiteral("issuingCountry"),
        QStringLiteral("nationality"),
        QStringLiteral("givenName"),
        QStringLiteral("surname"),
        QStringLiteral("middleName"),
        QStringLiteral("sex"),
        QStringLiteral("dateOfBirthIso"),
        QStringLiteral("placeOfBirth"),
        QStringLiteral("placeOfIssue"),
        QStringLiteral("issueDateIso"),
        QStringLiteral("expiryDateIso"),
        QStringLiteral("phone"),
        QStringLiteral("phoneNumbers"),
        QStringLiteral("email"),
        QStringLiteral("phoneCountryCode"),
    };
    return members;
}

QByteArray PassportProfile::toCompactJson() const
{
    return JsonRecord::compactInOrder(toJson(), jsonMembers());
}
