/*
 * Asks the native channel for the MRZ of a picture and parses the XML text it answers with.
 */
#include "windows_ocr.h"

#include "platform/native_channel.h"

#include <QDir>
#include <QVariantMap>
#include <QXmlStreamReader>

#include <stdexcept>

QCoro::Task<std::optional<Mrz>> WindowsOcr::getMrz(QString path)
{
    // Qt gives this folder with forward slashes, so C:/Temp leads to the mixed form
    // C:/Temp\out.xml.
    const QString tempDir = QDir::tempPath();
    // The service's own convention: the folder, one backslash, then the file name.
    const QVariantMap arguments {{"path", path}, {"pathXml", tempDir + "\\" + "out.xml"}};
    // The channel lives in the coroutine's frame, so it is still there while the call is awaited.
    NativeChannel channel(QStringLiteral("windows_ocr"));
    const QString method = QStringLiteral("getMrz");
    QCoro::Task<QVariant> call = channel.invokeMethod(method, arguments);
    const QVariant answer = co_await std::move(call);
    if (answer.typeId() != QMetaType::QString)
        throw std::runtime_error("The passport reader did not answer with text.");
    co_return parseAnswer(answer.toString());
}

std::optional<Mrz> WindowsOcr::parseAnswer(const QString &xml)
{
    QXmlStreamReader reader(xml);
    // Kept apart from the reader, whose current attributes change as it reads on.
    std::optional<QXmlStreamAttributes> first;
    // The whole document is read, so that a malformed answer fails even after its MRZ element.
    while (!reader.atEnd()) {
        reader.readNext();
        if (!first && reader.isStartElement() && reader.qualifiedName() == QLatin1String("MRZ"))
            first = reader.attributes();
    }
    // A parse error also ends the loop above, so it is checked before a missing element is taken
    // to mean no MRZ.
    if (reader.hasError())
        throw std::runtime_error(QString("The passport reader's answer is not well-formed XML: %1 (line %2).")
                                     .arg(reader.errorString())
                                     .arg(reader.lineNumber())
                                     .toStdString());
    if (!first)
        return std::nullopt;
    return Mrz::fromData(*first);
}
