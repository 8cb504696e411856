/*
 * Reads the machine-readable zone of a passport picture through WindowsOcr and maps it onto a
 * PassportProfile, turning the sex code into a word and the six-character dates into ISO text.
 * parseImage forwards to runWindowsOcr, which suspends until the reader answers. A picture without
 * a zone ends in an exception, not in an empty profile. Fields the zone does not supply, such as
 * id and phone, keep their default empty values.
 */
#include "passport_ocr_service.h"

#include "passport_reader_client.h"

#include <QDate>

#include <stdexcept>

QCoro::Task<PassportProfile> PassportOcrService::parseImage(QString path)
{
    QCoro::Task<PassportProfile> run = runWindowsOcr(path);
    co_return co_await std::move(run);
}

QCoro::Task<PassportProfile> PassportOcrService::runWindowsOcr(QString path)
{
    QCoro::Task<std::optional<Mrz>> reading = WindowsOcr::getMrz(path);
    const std::optional<Mrz> mrz = co_await std::move(reading);
    if (!mrz)
        throw std::runtime_error("Exception: Could not extract MRZ from image on Windows");
    PassportProfile profile;
    profile.passportNo = mrz->docNumber;
    profile.issuingCountry = mrz->country;
    profile.nationality = mrz->nationality;
    profile.givenName = mrz->name;
    profile.surname = mrz->lastName;
    profile.sex = sexWord(mrz->sex);
    profile.dateOfBirthIso = formatDate(mrz->birthDate, mrz::MrzDateKind::Birth);
    profile.expiryDateIso = formatDate(mrz->expDate, mrz::MrzDateKind::Expiry);
    co_return profile;
}

QString PassportOcrService::formatDate(const QString &yymmdd, mrz::MrzDateKind kind, QDate today)
{
    if (yymmdd.size() != 6)
        return yymmdd;
    const QChar a = yymmdd.at(0), b = yymmdd.at(1);
    if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
        return yymmdd;
    if (const auto date = mrz::mrzDate(yymmdd, kind, today))
        return date->toString(Qt::ISODate);
    // Month and day that name no day are copied as they are; the year still follows the rule.
    const int yy = (a.unicode() - u'0') * 10 + (b.unicode() - u'0');
    // With today in 2025, a birth year of 30 gives 2030, which is past 2025 and becomes 1930; an
    // expiry year of 30 stays 2030 because its limit is 2075.
    const int limit = kind == mrz::MrzDateKind::Birth ? today.year() : today.year() + 50;
    const int year = 2000 + yy > limit ? 1900 + yy : 2000 + yy;
    return QString::number(year) + u'-' + yymmdd.mid(2, 2) + u'-' + yymmdd.mid(4, 2);
}

QString PassportOcrService::sexWord(const QString &sex)
{
    if (sex.isEmpty())
        return QStringLiteral("Unknown");
    if (sex.toUpper().startsWith(u'M'))
        return QStringLiteral("Male");
    return QStringLiteral("Female");
}
