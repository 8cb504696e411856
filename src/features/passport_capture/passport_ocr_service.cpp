/*
 * Reads the machine-readable zone of a passport picture and builds a profile from its fields.
 * readPassport does the work; parseImage reaches it through runWindowsOcr, which keeps the profile
 * and drops the zone's lines. A PassportNotRead thrown at the bottom passes up through both.
 */
#include "passport_ocr_service.h"

#include "passport_reader_client.h"
#include "profile_from_mrz.h"

#include <stdexcept>

QCoro::Task<PassportProfile> PassportOcrService::parseImage(QString path)
{
    QCoro::Task<PassportProfile> run = runWindowsOcr(path);
    co_return co_await std::move(run);
}

QCoro::Task<PassportProfile> PassportOcrService::runWindowsOcr(QString path)
{
    co_return (co_await readPassport(std::move(path))).profile;
}

QCoro::Task<PassportReading> PassportOcrService::readPassport(QString path)
{
    QString refusal;
    // refusal is filled through a pointer while this coroutine is suspended; it stays valid
    // because locals live in the coroutine's frame.
    QCoro::Task<std::optional<Mrz>> reading = WindowsOcr::getMrz(path, &refusal);
    const std::optional<Mrz> mrz = co_await std::move(reading);
    if (!mrz)
        throw PassportNotRead(QCoreApplication::translate("PassportOcrService",
                                  "Exception: Could not extract MRZ from image on Windows")
                                  .toStdString(),
            refusal);

    MrzFields fields;
    fields.documentNumber = mrz->docNumber;
    fields.issuingState = mrz->country;
    fields.nationality = mrz->nationality;
    fields.surnames = mrz->lastName;
    fields.givenNames = mrz->name;
    fields.sex = mrz->sex;
    fields.birthDate = mrz->birthDate;
    fields.expiryDate = mrz->expDate;
    co_return PassportReading {profileFromMrz(fields, QStringLiteral("Unknown")), mrz->lines};
}
