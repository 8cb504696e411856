#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// A JSON object that is not a valid profile; what() names the first member that does not fit.
class ProfileFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One traveller's passport data and phone numbers. A value: a change builds a new record.
struct PassportProfile
{
    QString id;
    QString passportNo;
    QString issuingCountry;
    QString nationality;
    QString givenName;
    QString surname;
    std::optional<QString> middleName;
    QString sex;
    QString dateOfBirthIso;
    std::optional<QString> placeOfBirth;
    std::optional<QString> placeOfIssue;
    std::optional<QString> issueDateIso;
    QString expiryDateIso;
    std::optional<QString> phone;
    QStringList phoneNumbers;
    std::optional<QString> email;
    // The country calling code of phone, digits only ("66"); absent when not known. Last in the
    // JSON form: it came after the others, and readers that predate it skip it.
    std::optional<QString> phoneCountryCode;

    // passportNo " • " givenName " " surname
    QString displayName() const;

    // Exactly seventeen members in declaration order; absent optionals as null.
    QJsonObject toJson() const;
    // toJson as compact JSON text with the members in declaration order (a QJsonObject keeps its
    // keys sorted, so its own encoding would not). This is the stored form.
    QByteArray toCompactJson() const;
    // The seventeen member names of the JSON form, in declaration order.
    static const QStringList &jsonMembers();

    // Throws ProfileFormatError naming the first member that does not fit.
    static PassportProfile fromJson(const QJsonObject &json);

    bool operator==(const PassportProfile &) const = default;
};
