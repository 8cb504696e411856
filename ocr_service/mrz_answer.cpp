/*
 * Turns the outcome of reading a zone into one XML document held in memory. The presence of a
 * result picks between two shapes: a root with only a status and a reason, or a root holding an
 * element with the zone's fields, check digits and raw lines. Values are copied as they come, and
 * no check digit is computed again here. The writer works strictly forwards, so an element's
 * attributes must all be written before its first child.
 */
#include "mrz_answer.h"

#include "refusal_text.h"

#include <QXmlStreamWriter>

using namespace mrz;

namespace {

QString flag(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// `why` is ignored when there is a result, and `unsure` when there is none. Fields named in
// `unsure` are not blanked here, so the caller must pass them already empty.
QByteArray mrzAnswerXml(const std::optional<MrzResult> &mrz, const QStringList &unsure, Refusal why)
{
    // Declared before the writer, which keeps a pointer to it and appends to it.
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement("OcrResult");
    if (!mrz) {
        xml.writeAttribute("Status", "NoMrz");
        xml.writeAttribute("Reason", refusalName(why));
    } else {
        const MrzResult &m = *mrz;
        const bool td3 = m.format == MrzFormat::TD3;
        xml.writeAttribute("Status", "Ok");
        xml.writeStartElement("MRZ");
        xml.writeAttribute("LinesCnt", QString::number(m.lines.size()));
        xml.writeAttribute("DocType", m.documentType);
        xml.writeAttribute("DocSubType", m.documentSubType);
        xml.writeAttribute("Country", m.issuingState);
        xml.writeAttribute("LastName", m.surnames);
        xml.writeAttribute("Name", m.givenNames);
        xml.writeAttribute("DocNumber", m.documentNumber);
        xml.writeAttribute("Nationality", m.nationality);
        xml.writeAttribute("BirthDate", m.birthDateText);
        xml.writeAttribute("ExpDate", m.expiryDateText);
        // "<" and "X" both mean unspecified.
        xml.writeAttribute("Sex", m.sex == MrzSex::Male ? "M" : m.sex == MrzSex::Female ? "F" : "");
        xml.writeAttribute("PersonalNumber", m.personalNumber);
        xml.writeAttribute("OptionalData1", m.optionalData1);
        xml.writeAttribute("OptionalData2", m.optionalData2);
        xml.writeAttribute("DocNumCheck", QString(m.documentNumberCheck.digit));
        xml.writeAttribute("DocNumberVerified", flag(m.documentNumberCheck.valid));
        xml.writeAttribute("BirthDateCheck", QString(m.birthDateCheck.digit));
        xml.writeAttribute("BirthDateVerified", flag(m.birthDateCheck.valid));
        xml.writeAttribute("ExpDateCheck", QString(m.expiryDateCheck.digit));
        xml.writeAttribute("ExpDateVerified", flag(m.expiryDateCheck.valid));
        // Only TD3 has a personal number check; elsewhere there is nothing that could fail.
        xml.writeAttribute("PersonalNumberCheck", td3 ? QString(m.personalNumberCheck.digit) : QString());
        // A TD1 zone therefore gives an empty PersonalNumberCheck beside a PersonalNumberVerified
        // of "true".
        xml.writeAttribute("PersonalNumberVerified", flag(!td3 || m.personalNumberCheck.valid));
        xml.writeAttribute("CompositeCheck", QString(m.compositeCheck.digit));
        xml.writeAttribute("CompositeVerified", flag(m.compositeCheck.valid));
        // Has to stay ahead of the Line elements, since the first of them closes MRZ's start tag.
        if (!unsure.isEmpty())
            xml.writeAttribute("Unsure", unsure.join(QStringLiteral(", ")));
        // The zone as read, top line first, for readers that parse it themselves (the scan screen).
        for (const QString &line : m.lines)
            xml.writeTextElement("Line", line);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}
