/*
 * Checks how the XML text of an external OCR program becomes a passport profile. The date and sex
 * helpers are tested alone, against fixed days where the century matters. The parsing cases hand
 * XML built by mrzElement straight to WindowsOcr::parseAnswer, which gives a zone, gives none, or
 * throws. The last case runs the whole path: a shell script named by an environment variable plays
 * the program, and PassportOcrService::parseImage turns its output into a profile. That case
 * changes the process environment, so it writes the old value back before it checks anything.
 */
#include "features/passport_capture/passport_ocr_service.h"
#include "features/passport_capture/passport_reader_client.h"
#include "features/passport_capture/profile_from_mrz.h"
#include "outcome.h"
#include "platform/blocking_wait.h"
#include "test_main.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Dropping LinesCnt or CompositeVerified from an element makes parseAnswer throw, so a name taken
// out of this list can break cases that have nothing to do with it.
const QStringList kAttributes
    = {"LinesCnt", "DocType", "DocSubType", "Country", "LastName", "Name", "DocNumber", "Nationality",
        "BirthDate", "ExpDate", "Sex", "PersonalNumber", "OptionalData1", "OptionalData2", "DocNumCheck",
        "DocNumberVerified", "BirthDateCheck", "BirthDateVerified", "ExpDateCheck", "ExpDateVerified",
        "PersonalNumberCheck", "PersonalNumberVerified", "CompositeCheck", "CompositeVerified"};

// An MRZ element with every attribute; `values` overrides some, `omit` leaves one out.
QString mrzElement(const QMap<QString, QString> &values = {}, const QString &omit = {})
{
    QString xml = "<MRZ";
    for (const QString &a : kAttributes) {
        if (a == omit)
            continue;
        // Escaping matters because MRZ text is full of fillers: a raw < inside an attribute value
        // is not well-formed XML, so D<< has to be written as D&lt;&lt;. The two-argument arg()
        // fills both places at once, so a % in a value is not taken for a placeholder.
        xml += QString(" %1=\"%2\"")
                   .arg(a, values.value(a, a == "DocNumber" ? "L898902C3" : "x").toHtmlEscaped());
    }
    // The element ends in exactly these two characters; parseAnswerReadsTheFirstZonesLines chops
    // them off to put child elements inside.
    return xml + "/>";
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with the same name plus _data first fills
// the table of rows for it. QFETCH finds a column by its name and type at run time, so a renamed
// or retyped column must be changed in both slots.
class WindowsOcrTest : public QObject
{
    Q_OBJECT

private slots:
    // The zone's century rule: a birth date is never after today (a traveller born in 1930 is not
    // born in 2030), an expiry date is 20YY unless that is more than 50 years ahead.
    void formatDate_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("birth");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("expected");
        // A fixed today keeps the expected centuries the same whenever the test is run.
        const QDate d2025(2025, 6, 15);
        QTest::newRow("born last century") << "850315" << true << d2025 << "1985-03-15";
        QTest::newRow("born in 1930, read in 2025") << "300101" << true << d2025 << "1930-01-01";
        QTest::newRow("born in 1935, read in 2025") << "350101" << true << d2025 << "1935-01-01";
        QTest::newRow("born this year, before today") << "250614" << true << d2025 << "2025-06-14";
        QTest::newRow("born today") << "250615" << true << d2025 << "2025-06-15";
        // The edge of the rule: 2025-06-16 is one day after today, so the year drops by 100 to
        // 1925, while 250615 in the row above stays in 2025.
        QTest::newRow("a day after today is a century ago") << "250616" << true << d2025 << "1925-06-16";
        // The same input as the 1930 row gives another century here, because 2030-01-01 is already
        // past in 2035.
        QTest::newRow("born in 2030, read in 2035") << "300101" << true << QDate(2035, 1, 1) << "2030-01-01";
        QTest::newRow("born in 1934, read in 2033")
            << "340101" << true << QDate(2033, 12, 31) << "1934-01-01";
        QTest::newRow("born in 2000") << "000101" << true << d2025 << "2000-01-01";
        QTest::newRow("expiry ten years ahead") << "350101" << false << d2025 << "2035-01-01";
        QTest::newRow("expiry forty years ahead") << "650101" << false << d2025 << "2065-01-01";
        // 2080 is 55 years after 2025 and so becomes 1980; 2065 in the row above is 40 years ahead
        // and stays.
        QTest::newRow("expiry more than fifty years ahead") << "800101" << false << d2025 << "1980-01-01";
        QTest::newRow("already ISO") << "1985-03-15" << true << d2025 << "1985-03-15";
        QTest::newRow("empty") << "" << true << d2025 << "";
        QTest::newRow("year not numeric") << "8A0315" << true << d2025 << "8A0315";
        // Six characters long, and "-1" would pass as a number in a plain integer conversion. Only
        // two digits count as a year, so the text comes back unchanged.
        QTest::newRow("year with a sign") << "-10315" << true << d2025 << "-10315";
        // Only the year is interpreted. Month and day are not checked, so a misread date stays
        // visible in the result instead of being lost.
        QTest::newRow("month and day copied as they are") << "85AB12" << true << d2025 << "1985-AB-12";
        QTest::newRow("no such day, birth year by the rule") << "309931" << true << d2025 << "1930-99-31";
        QTest::newRow("five characters") << "85031" << true << d2025 << "85031";
    }
    void formatDate()
    {
        QFETCH(QString, input);
        QFETCH(bool, birth);
        QFETCH(QDate, today);
        QFETCH(QString, expected);
        QCOMPARE(
            isoDateOf(input, birth ? mrz::MrzDateKind::Birth : mrz::MrzDateKind::Expiry, today), expected);
    }

    // Leaves out the third argument, so the day compared against has to come from the system
    // clock.
    void formatDateFollowsTheClock()
    {
        const QDate today = QDate::currentDate();
        QCOMPARE(isoDateOf(today.toString("yyMMdd"), mrz::MrzDateKind::Birth), today.toString(Qt::ISODate));
        const QDate tomorrow = today.addDays(1);
        // On 31 December tomorrow falls in the next year and the expected prefix would be wrong:
        // on 31 December 2025, 260101 reads as 1926, not 1925. The check is skipped on that day.
        if (tomorrow.year() == today.year())
            QVERIFY(isoDateOf(tomorrow.toString("yyMMdd"), mrz::MrzDateKind::Birth)
                        .startsWith(QString::number(today.year() - 100)));
    }

    void sexWord_data()
    {
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("word");
        QTest::newRow("m") << "m"
                           << "Male";
        QTest::newRow("MALE") << "MALE"
                              << "Male";
        QTest::newRow("F") << "F"
                           << "Female";
        QTest::newRow("f") << "f"
                           << "Female";
        QTest::newRow("X") << "X"
                           << "Unknown";
        QTest::newRow("filler") << "<"
                                << "Unknown";
        QTest::newRow("empty") << ""
                               << "Unknown";
    }
    void sexWord()
    {
        QFETCH(QString, sex);
        QFETCH(QString, word);
        // The second argument is the word expected back for whatever is neither male nor female,
        // including a filler and empty text.
        QCOMPARE(sexWordOf(sex, QStringLiteral("Unknown")), word);
    }

    void parseAnswer_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("docNumber"); // empty: no MRZ
        QTest::newRow("two elements, first wins")
            << "<R>" + mrzElement({{"DocNumber", "FIRST"}}) + mrzElement({{"DocNumber", "SECOND"}}) + "</R>"
            << "FIRST";
        // DEEP lies two levels down but comes first in the text. A search level by level would
        // find TOP and fail here.
        QTest::newRow("first in document order, not by depth")
            << "<R><A><B>" + mrzElement({{"DocNumber", "DEEP"}}) + "</B></A>"
                + mrzElement({{"DocNumber", "TOP"}}) + "</R>"
            << "DEEP";
        QTest::newRow("nested deep") << "<a><b><c><d>" + mrzElement() + "</d></c></b></a>"
                                     << "L898902C3";
        QTest::newRow("root element") << mrzElement() << "L898902C3";
        QTest::newRow("no MRZ") << "<OcrResult Status=\"NoMrz\"/>"
                                << "";
        // A lower-case mrz element is passed over as unknown, so its missing attributes raise no
        // error either.
        QTest::newRow("names are case-sensitive") << "<R><mrz DocNumber=\"X\"/></R>"
                                                  << "";
    }
    void parseAnswer()
    {
        QFETCH(QString, xml);
        QFETCH(QString, docNumber);
        const auto mrz = WindowsOcr::parseAnswer(xml);
        // An answer without a zone is a normal result, an empty optional; exceptions are kept for
        // the broken answers in parseAnswerRejects.
        QCOMPARE(mrz.has_value(), !docNumber.isEmpty());
        if (mrz)
            QCOMPARE(mrz->docNumber, docNumber);
    }

    void parseAnswerKeepsValuesVerbatim()
    {
        const auto mrz = WindowsOcr::parseAnswer("<R>"
            + mrzElement({{"Country", "D<<"}, {"LastName", " VAN DER BERG "}, {"Name", ""}, {"Sex", "<"},
                {"BirthDate", "740812"}, {"ExpDate", "120415"}, {"Nationality", "UTO"}})
            + "</R>");
        QVERIFY(mrz);
        // Spaces around the surname, the fillers and the six-digit dates all survive parsing;
        // turning them into profile values is a later step. The values are given by position, so
        // their order has to follow the members of Mrz.
        QCOMPARE(*mrz, (Mrz {"D<<", " VAN DER BERG ", "", "L898902C3", "UTO", "740812", "120415", "<", {}}));
    }

    // Where the reader found no zone it says why on the answer's root; a zone found has no reason.
    void parseAnswerGivesTheRefusal_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no zone") << R"(<OcrResult Status="NoMrz" Reason="NoZone"/>)" << false << "NoZone";
        QTest::newRow("a field in doubt") << R"(<OcrResult Status="NoMrz" Reason="DocumentNumberUncertain"/>)"
                                          << false << "DocumentNumberUncertain";
        QTest::newRow("no reason given") << R"(<OcrResult Status="NoMrz"/>)" << false << "";
        // Only the root's Reason counts; one on a child element leaves the refusal empty.
        QTest::newRow("a reason on another element")
            << R"(<OcrResult Status="NoMrz"><X Reason="NoZone"/></OcrResult>)" << false << "";
        QTest::newRow("zone found") << "<OcrResult Status=\"Ok\" Reason=\"NoZone\">" + mrzElement()
                + "</OcrResult>" << true
                                    << "";
    }
    void parseAnswerGivesTheRefusal()
    {
        QFETCH(QString, xml);
        QFETCH(bool, found);
        QFETCH(QString, refusal);
        // Starting from a non-empty text proves that parseAnswer also clears the refusal when
        // there is none to report. With an empty start, a call that never touched it would pass.
        QString said = QStringLiteral("stale");
        QCOMPARE(WindowsOcr::parseAnswer(xml, &said).has_value(), found);
        QCOMPARE(said, refusal);
    }

    // The scan screen takes the zone's lines from the same answer: those of the first zone only,
    // top line first, whatever else the element holds.
    void parseAnswerReadsTheFirstZonesLines()
    {
        QString first = mrzElement();
        first.chop(2);
        // The first line has spaces around it and an escaped filler, and a Note stands between the
        // two lines. The expected list shows the text trimmed and unescaped, and the Note ignored.
        first += "><Line> P&lt;UTOERIKSSON </Line><Note>x</Note><Line>L898902C36UTO</Line></MRZ>";
        QString second = mrzElement();
        second.chop(2);
        second += "><Line>OTHER</Line></MRZ>";
        const auto mrz = WindowsOcr::parseAnswer("<R>" + first + second + "</R>");
        QVERIFY(mrz);
        QCOMPARE(mrz->lines, (QStringList {"P<UTOERIKSSON", "L898902C36UTO"}));
        // Line elements are optional: an MRZ without them still parses and gives an empty list.
        QCOMPARE(WindowsOcr::parseAnswer("<R>" + mrzElement() + "</R>")->lines, QStringList());
    }

    void parseAnswerRejects_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("error");
        QTest::newRow("CompositeVerified missing") << "<R>" + mrzElement({}, "CompositeVerified") + "</R>"
                                                   << "\"CompositeVerified\"";
        QTest::newRow("LinesCnt missing") << mrzElement({}, "LinesCnt") << "\"LinesCnt\"";
        QTest::newRow("malformed") << "<R>" + mrzElement() << "not well-formed";
        // The zone is complete before the fault, yet the answer is refused, so parsing must go on
        // to the end of the text and not stop at the first MRZ.
        QTest::newRow("malformed after the MRZ") << "<R>" + mrzElement() + "</X>"
                                                 << "not well-formed";
        QTest::newRow("empty") << ""
                               << "not well-formed";
        QTest::newRow("not XML") << "Segmentation fault"
                                 << "not well-formed";
    }
    void parseAnswerRejects()
    {
        QFETCH(QString, xml);
        QFETCH(QString, error);
        try {
            WindowsOcr::parseAnswer(xml);
            QFAIL("no error");
        } catch (const std::runtime_error &e) {
            // Only a fragment of the message is compared, so its wording may change as long as it
            // keeps the quoted attribute name or "not well-formed".
            QVERIFY2(QString(e.what()).contains(error), e.what());
        }
    }

    // The whole sequence through the channel, with a service that answers a fixed text.
    void runWindowsOcrBuildsTheProfile()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath("fake-ocr");
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The quotes around EOF stop the shell from expanding anything in the XML. The closing EOF
        // must stand alone on its line to end the text.
        f.write("#!/bin/sh\ncat <<'EOF'\n<OcrResult>"
            + mrzElement({{"Country", "UTO"}, {"LastName", "ERIKSSON"}, {"Name", "ANNA MARIA"},
                             {"DocNumber", "L898902C3"}, {"Nationality", "UTO"}, {"BirthDate", "740812"},
                             {"ExpDate", "350415"}, {"Sex", "m"}})
                  .toUtf8()
            + "</OcrResult>\nEOF\n");
        // Closing flushes the buffered text and ends the write access before the script is run.
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        const QByteArray saved = qgetenv("KELMOR_OCR_PATH");
        qputenv("KELMOR_OCR_PATH", script.toUtf8());
        PassportOcrService service;
        // No any.jpg is ever created; the script ignores its arguments and prints the same answer
        // for any path.
        const auto outcome = outcomeOf(service.parseImage(dir.filePath("any.jpg")));
        // Comes before the first check because a failing QVERIFY2 leaves the method at once, and
        // later code would still see the script's path.
        qputenv("KELMOR_OCR_PATH", saved);
        QVERIFY2(!outcome.error, qPrintable(outcome.error.value_or(QString())));
        const PassportProfile profile = *outcome.value;
        PassportProfile expected;
        expected.passportNo = "L898902C3";
        expected.issuingCountry = "UTO";
        expected.nationality = "UTO";
        expected.givenName = "ANNA MARIA";
        expected.surname = "ERIKSSON";
        expected.sex = "Male";
        expected.dateOfBirthIso = "1974-08-12";
        expected.expiryDateIso = "2035-04-15";
        if (QDate::currentDate().year() % 100 + 10 < 35)
            expected.expiryDateIso = "1935-04-15"; // the pivot has moved on
        QCOMPARE(profile, expected);
        QVERIFY(profile.id.isEmpty());
        // The zone carries none of these details, so they must stay unset and not be filled with
        // empty or made-up values.
        QVERIFY(
            !profile.middleName && !profile.placeOfBirth && !profile.email && profile.phoneNumbers.isEmpty());
    }
};

// The .moc file has to be included after the class, because Q_OBJECT is used in a source file and
// not in a header.
KELMOR_TEST_MAIN(WindowsOcrTest)
#include "windows_ocr_test.moc"
