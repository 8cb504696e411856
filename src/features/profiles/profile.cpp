/*
 * Converts a passport profile to and from JSON and builds its one-line display name. Writing goes
 * through toJson, whose members toCompactJson then puts into the fixed order of jsonMembers.
 * Reading goes through small helpers that check the type of each member and throw
 * ProfileFormatError at the first one that does not fit, so a half-read profile is never returned.
 */
#include "profile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

// An absent value becomes null and an empty string stays a string, so the two are still different
// when the profile is read back.
QJsonValue optionalText(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// Because this never returns, the helpers below can use the value right after their checks without
// an else branch.
[[noreturn]] void reject(const QString &member, const QString &what)
{
    throw ProfileFormatError(QStringLiteral("The profile member \"%1\" %2.").arg(member, what).toStdString());
}

QString requiredText(const QJsonObject &json, const QString &member)
{
    // A missing key gives an undefined value and an explicit null gives a null one. The first is
    // reported as missing, the second as not being a string; an empty string is accepted.
    const QJsonValue value = json.value(member);
    if (value.isUndefined())
        reject(member, QStringLiteral("is missing"));
    if (!value.isString())
        reject(member, QStringLiteral("must be a string"));
    return value.toString();
}

std::optional<QString> optionalText(const QJsonObject &json, const QString &member)
{
    const QJsonValue value = json.value(member);
    // Unlike in requiredText, a missing member counts as absent. Stored profiles written without
    // phoneCountryCode can therefore still be read.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        reject(member, QStringLiteral("must be a string or null"));
    return value.toString();
}

QStringList textList(const QJsonObject &json, const QString &member)
{
    const QJsonValue value = json.value(member);
    // Missing and null both become an empty list, which toJson later writes as an empty array.
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        reject(member, QStringLiteral("must be a list of strings or null"));
    QStringList list;
    for (const QJsonValue &element : value.toArray()) {
        // One element of another type rejects the whole profile; it is not skipped or converted.
        if (!element.isString())
            reject(member, QStringLiteral("must hold only strings"));
        list << element.toString();
    }
    return list;
}

} // namespace

QString PassportProfile::displayName() const
{
    return passportNo + QStringLiteral(" \u2022 ") + givenName + QLatin1Char(' ') + surname;
}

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

PassportProfile PassportProfile::fromJson(const QJsonObject &json)
{
    // Members are read in declaration order so the error names the first one that does not fit.
    PassportProfile p;
    // Members with names not read below are ignored without an error.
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

const QStringList &PassportProfile::jsonMembers()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. toCompactJson writes exactly these names: a member added to toJson alone would be
    // left out of the stored text.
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
    // QJsonDocument encodes only arrays and objects: each key and value is encoded as a
    // one-element array and taken out of its brackets.
    const auto encode = [](const QJsonValue &value) {
        const QByteArray text = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
        // The text "Male" is encoded as the eight characters ["Male"]; taking six from position 1
        // leaves the word with its quotes and any escapes intact.
        return text.mid(1, text.size() - 2);
    };
    const QJsonObject json = toJson();
    QByteArray text = "{";
    for (const QString &member : jsonMembers()) {
        // The text starts as the single character "{", so a longer one already holds a member and
        // needs a comma before the next.
        if (text.size() > 1)
            text += ',';
        text += encode(member);
        text += ':';
        text += encode(json.value(member));
    }
    text += '}';
    return text;
}
