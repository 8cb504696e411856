/*
 * Maps the fields of a zone to a passport profile. Parser results first pass through
 * MrzFields::fromResult; profileFromMrz then copies the texts and has sexWordOf and isoDateOf
 * convert the rest.
 */
#include "profile_from_mrz.h"

MrzFields MrzFields::fromResult(const mrz::MrzResult &zone)
{
    MrzFields f;
    f.documentNumber = zone.documentNumber;
    f.issuingState = zone.issuingState;
    f.nationality = zone.nationality;
    f.surnames = zone.surnames;
    f.givenNames = zone.givenNames;
    f.sex = zone.sex == mrz::MrzSex::Male ? QStringLiteral("M")
        : zone.sex == mrz::MrzSex::Female ? QStringLiteral("F")
                                          : QString();
    f.birthDate = zone.birthDateText;
    f.expiryDate = zone.expiryDateText;
    return f;
}

PassportProfile profileFromMrz(const MrzFields &zone, const QString &noSex, QDate today)
{
    PassportProfile p;
    p.passportNo = zone.documentNumber;
    p.issuingCountry = zone.issuingState;
    p.nationality = zone.nationality;
    p.givenName = zone.givenNames;
    p.surname = zone.surnames;
    // The caller's word for an unstated sex passes through unchanged.
    p.sex = sexWordOf(zone.sex, noSex);
    p.dateOfBirthIso = isoDateOf(zone.birthDate, mrz::MrzDateKind::Birth, today);
    p.expiryDateIso = isoDateOf(zone.expiryDate, mrz::MrzDateKind::Expiry, today);
    return p;
}

QString sexWordOf(const QString &code, const QString &noSex)
{
    // X and the filler both mean the zone states no sex.
    const QString upper = code.trimmed().toUpper();
    if (upper.startsWith(u'M'))
        return QStringLiteral("Male");
    if (upper.startsWith(u'F'))
        return QStringLiteral("Female");
    return noSex;
}

QString isoDateOf(const QString &yymmdd, mrz::MrzDateKind kind, QDate today)
{
    if (yymmdd.size() != 6)
        return yymmdd;
    const QChar a = yymmdd.at(0), b = yymmdd.at(1);
    // Comparing with '0' to '9' rejects digits of other scripts, which the subtraction below could
    // not turn into a number.
    if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
        return yymmdd;
    if (const auto date = mrz::mrzDate(yymmdd, kind, today))
        return date->toString(Qt::ISODate);
    // Month and day that name no day are copied as they are; the year still follows the rule.
    const int yy = (a.unicode() - u'0') * 10 + (b.unicode() - u'0');
    // With today in 2025, birth text 850230 gives 2085, which is past 2025, so the result is
    // "1985-02-30". For an expiry the limit is 2075: 75 stays 2075, while 76 becomes 1976.
    const int limit = kind == mrz::MrzDateKind::Birth ? today.year() : today.year() + 50;
    const int year = 2000 + yy > limit ? 1900 + yy : 2000 + yy;
    return QString::number(year) + u'-' + yymmdd.mid(2, 2) + u'-' + yymmdd.mid(4, 2);
}
