/*
 * Turns the attributes of one XML element into a record, refusing the element if an expected
 * attribute is absent.
 */
#include "mrz.h"

#include <stdexcept>

Mrz Mrz::fromData(const QXmlStreamAttributes &element)
{
    auto read = [&](QLatin1StringView name) {
        // Presence is tested separately because value() gives an empty text for a missing
        // attribute as well as for an empty one.
        if (!element.hasAttribute(name))
            throw std::runtime_error(
                QString("The passport reader's MRZ lacks the attribute \"%1\".").arg(name).toStdString());
        return element.value(name).toString();
    };
    // Read in the service's order; the ones not kept are checked for presence only.
    Mrz m;
    // The order decides which name the error carries: with both Country and Sex missing, Country
    // is reported.
    read(QLatin1StringView("LinesCnt"));
    read(QLatin1StringView("DocType"));
    read(QLatin1StringView("DocSubType"));
    m.country = read(QLatin1StringView("Country"));
    m.lastName = read(QLatin1StringView("LastName"));
    m.name = read(QLatin1StringView("Name"));
    m.docNumber = read(QLatin1StringView("DocNumber"));
    m.nationality = read(QLatin1StringView("Nationality"));
    m.birthDate = read(QLatin1StringView("BirthDate"));
    m.expDate = read(QLatin1StringView("ExpDate"));
    m.sex = read(QLatin1StringView("Sex"));
    // These thirteen and the eleven above make up the 24 required attributes.
    for (const char *name : {"PersonalNumber", "OptionalData1", "OptionalData2", "DocNumCheck",
             "DocNumberVerified", "BirthDateCheck", "BirthDateVerified", "ExpDateCheck", "ExpDateVerified",
             "PersonalNumberCheck", "PersonalNumberVerified", "CompositeCheck", "CompositeVerified"})
        read(QLatin1StringView(name));
    return m;
}
