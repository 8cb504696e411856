/*
 * Sends a picture's path to the native OCR channel and turns the XML text that comes back into a
 * record, zone lines or a refusal reason. The one-argument getMrz and zoneLines both go through
 * the two-argument getMrz, which awaits the channel and hands the text to parseAnswer. That walks
 * the XML once and has Mrz::fromData check and copy the attributes. Failures travel as
 * std::runtime_error, while a well-formed answer without a zone is an empty optional.
 */
#include "passport_reader_client.h"

#include "platform/native_channel.h"

#include <QDir>
#include <QVariantMap>
#include <QXmlStreamReader>

#include <stdexcept>

QCoro::Task<std::optional<Mrz>> WindowsOcr::getMrz(QString path)
{
    co_return co_await getMrz(std::move(path), nullptr);
}

// `refusal` may be null; otherwise it must stay valid until the task completes, because it is
// written only after the channel has answered.
QCoro::Task<std::optional<Mrz>> WindowsOcr::getMrz(QString path, QString *refusal)
{
    const QString tempDir = QDir::tempPath();
    // The service's own convention: the folder, one backslash, then the file name.
    const QVariantMap arguments {{"path", path}, {"pathXml", tempDir + "\\" + "out.xml"}};
    NativeChannel channel(QStringLiteral("windows_ocr"));
    const QString method = QStringLiteral("getMrz");
    QCoro::Task<QVariant> call = channel.invokeMethod(method, arguments);
    const QVariant answer = co_await std::move(call);
    if (answer.typeId() != QMetaType::QString)
        throw std::runtime_error("The passport reader did not answer with text.");
    co_return parseAnswer(answer.toString(), refusal);
}

QCoro::Task<QStringList> WindowsOcr::zoneLines(QString path)
{
    const std::optional<Mrz> mrz = co_await getMrz(path);
    co_return mrz ? mrz->lines : QStringList();
}

std::optional<Mrz> WindowsOcr::parseAnswer(const QString &xml, QString *refusal)
{
    QXmlStreamReader reader(xml);
    std::optional<QXmlStreamAttributes> first;
    QStringList lines;
    // `depth` counts open elements, so the root is 1. `zoneDepth` is -1 before a zone, the zone's
    // own depth inside it and -2 afterwards. With root, MRZ and Line nested in turn, MRZ sets it
    // to 2 and a Line at depth 3 is taken; a Line nested deeper is passed over.
    int depth = 0, zoneDepth = -1;
    // The whole document is read, so that a malformed answer fails even after its MRZ element.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            // Stored before it is known whether a zone follows; it is cleared below once one is
            // found.
            if (depth == 1 && refusal)
                *refusal = reader.attributes().value(QLatin1String("Reason")).toString();
            if (!first && reader.qualifiedName() == QLatin1String("MRZ")) {
                first = reader.attributes();
                zoneDepth = depth;
            } else if (zoneDepth > 0 && depth == zoneDepth + 1
                && reader.qualifiedName() == QLatin1String("Line")) {
                // By default readElementText accepts text only, so a child element inside a Line
                // raises a reader error and the whole answer fails.
                lines << reader.readElementText().trimmed();
                --depth; // readElementText consumed the end element
            }
        } else if (reader.isEndElement()) {
            if (depth == zoneDepth)
                zoneDepth = -2; // the first zone is complete; later ones add no lines
            --depth;
        }
    }
    if (reader.hasError())
        throw std::runtime_error(QString("The passport reader's answer is not well-formed XML: %1 (line %2).")
                                     .arg(reader.errorString())
                                     .arg(reader.lineNumber())
                                     .toStdString());
    if (!first)
        return std::nullopt;
    if (refusal)
        refusal->clear();
    // fromData sees only attributes, so the lines are added afterwards.
    Mrz mrz = Mrz::fromData(*first);
    mrz.lines = lines;
    return mrz;
}

Mrz Mrz::fromData(const QXmlStreamAttributes &element)
{
    auto read = [&](QLatin1StringView name) {
        if (!element.hasAttribute(name))
            throw std::runtime_error(
                QString("The passport reader's MRZ lacks the attribute \"%1\".").arg(name).toStdString());
        return element.value(name).toString();
    };
    // Read in the service's order; the ones not kept are checked for presence only.
    Mrz m;
    // The order decides which name the error gives: with Country and Sex both missing, it is
    // Country.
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
    for (const char *name : {"PersonalNumber", "OptionalData1", "OptionalData2", "DocNumCheck",
             "DocNumberVerified", "BirthDateCheck", "BirthDateVerified", "ExpDateCheck", "ExpDateVerified",
             "PersonalNumberCheck", "PersonalNumberVerified", "CompositeCheck", "CompositeVerified"})
        read(QLatin1StringView(name));
    return m;
}
