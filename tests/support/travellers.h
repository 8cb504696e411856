#pragma once

#include "features/profiles/profile.h"

// A profile as capture makes it: no optional fields, no phone numbers.
inline PassportProfile capturedProfile(const QString &passportNo,
    const QString &givenName = QStringLiteral("ANNA"), const QString &surname = QStringLiteral("MEIER"))
{
    PassportProfile p;
    p.passportNo = passportNo;
    p.issuingCountry = QStringLiteral("DEU");
    p.nationality = QStringLiteral("DEU");
    p.givenName = givenName;
    p.surname = surname;
    p.sex = QStringLiteral("Female");
    p.dateOfBirthIso = QStringLiteral("1990-04-12");
    p.expiryDateIso = QStringLiteral("2031-01-31");
    return p;
}

// A profile with every field set.
inline PassportProfile fullProfile()
{
    PassportProfile p = capturedProfile(QStringLiteral("C01X00T47"));
    p.id = QStringLiteral("3f1c2a4e-5b6d-4e7f-8a9b-0c1d2e3f4a5b");
    p.middleName = QStringLiteral("LUISE");
    p.placeOfBirth = QStringLiteral("BERLIN");
    p.placeOfIssue = QStringLiteral("MUENCHEN");
    p.issueDateIso = QStringLiteral("2021-02-01");
    p.phone = QStringLiteral("+49 30 1234567");
    p.phoneNumbers = {QStringLiteral("+66 81 234 5678"), QStringLiteral("0812345678")};
    p.email = QStringLiteral("anna@example.org");
    return p;
}

// The traveller the form fills are checked with: a Chinese passport of a Taiwanese national,
// every field the forms ask for set.
inline PassportProfile formTraveller()
{
    PassportProfile p;
    p.id = QStringLiteral("p-zhang");
    p.passportNo = QStringLiteral("E12345678");
    p.issuingCountry = QStringLiteral("CHN");
    p.nationality = QStringLiteral("TWN"); // the arrival card takes the issuing state instead
    p.givenName = QStringLiteral("WEI");
    p.surname = QStringLiteral("ZHANG");
    p.middleName = QStringLiteral("MING");
    p.sex = QStringLiteral("Female");
    p.dateOfBirthIso = QStringLiteral("1990-05-07");
    p.placeOfBirth = QStringLiteral("SHANGHAI");
    p.placeOfIssue = QStringLiteral("BEIJING");
    p.expiryDateIso = QStringLiteral("2031-01-01");
    p.phone = QStringLiteral("13800000000");
    p.phoneNumbers = {QStringLiteral("0811111111"), QStringLiteral(" 0812345678 ")};
    return p;
}
