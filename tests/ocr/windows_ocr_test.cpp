#include "features/profiles/passport_ocr_service.h"
#include "features/profiles/passport_reader_client.h"
#include "outcome.h"
#include "platform/blocking_wait.h"
#include "test_main.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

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
        xml += QString(" %1=\"%2\"")
                   .arg(a, values.value(a, a == "DocNumber" ? "L898902C3" : "x").toHtmlEscaped());
    }
    return xml + "/>";
}

} // namespace

class WindowsOcrTest : public QObject
{
    Q_OBJECT

private slots:
    void formatDate_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("last century") << "850315"
                                      << "1985-03-15";
        QTest::newRow("pivot year is this century") << "350101"
                                                    << "2035-01-01";
        QTest::newRow("after the pivot is last century") << "360101"
                                                         << "1936-01-01";
        QTest::newRow("year zero") << "000101"
                                   << "2000-01-01";
        QTest::newRow("already ISO") << "1985-03-15"
                                     << "1985-03-15";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("year not numeric") << "8A0315"
                                          << "8A0315";
        QTest::newRow("year with a sign") << "-10315"
                                          << "-10315";
        QTest::newRow("month and day copied as they are") << "85AB12"
                                                          << "1985-AB-12";
        QTest::newRow("five characters") << "85031"
                                         << "85031";
    }
    void formatDate()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(PassportOcrService::formatDate(input, 2025), expected);
    }

    void formatDateFollowsTheClock()
    {
        const int yy = QDate::currentDate().year() % 100;
        const QString pivot = QString("%1").arg(yy + 10, 2, 10, QChar(u'0'));
        if (yy + 10 < 100)
            QVERIFY(PassportOcrService::formatDate(pivot + "0101").startsWith("20"));
        if (yy + 11 < 100)
            QVERIFY(PassportOcrService::formatDate(QString::number(yy + 11) + "0101").startsWith("19"));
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
        QTest::newRow("X") << "X"
                           << "Female";
        QTest::newRow("filler") << "<"
                                << "Female";
        QTest::newRow("empty") << ""
                               << "Unknown";
    }
    void sexWord()
    {
        QFETCH(QString, sex);
        QFETCH(QString, word);
        QCOMPARE(PassportOcrService::sexWord(sex), word);
    }

    void parseAnswer_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("docNumber"); // empty: no MRZ
        QTest::newRow("two elements, first wins")
            << "<R>" + mrzElement({{"DocNumber", "FIRST"}}) + mrzElement({{"DocNumber", "SECOND"}}) + "</R>"
            << "FIRST";
        QTest::newRow("first in document order, not by depth")
            << "<R><A><B>" + mrzElement({{"DocNumber", "DEEP"}}) + "</B></A>"
                + mrzElement({{"DocNumber", "TOP"}}) + "</R>"
            << "DEEP";
        QTest::newRow("nested deep") << "<a><b><c><d>" + mrzElement() + "</d></c></b></a>"
                                     << "L898902C3";
        QTest::newRow("root element") << mrzElement() << "L898902C3";
        QTest::newRow("no MRZ") << "<OcrResult Status=\"NoMrz\"/>"
                                << "";
        QTest::newRow("names are case-sensitive") << "<R><mrz DocNumber=\"X\"/></R>"
                                                  << "";
    }
    void parseAnswer()
    {
        QFETCH(QString, xml);
        QFETCH(QString, docNumber);
        const auto mrz = WindowsOcr::parseAnswer(xml);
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
        QCOMPARE(*mrz, (Mrz {"D<<", " VAN DER BERG ", "", "L898902C3", "UTO", "740812", "120415", "<"}));
    }

    void parseAnswerRejects_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("error");
        QTest::newRow("CompositeVerified missing") << "<R>" + mrzElement({}, "CompositeVerified") + "</R>"
                                                   << "\"CompositeVerified\"";
        QTest::newRow("LinesCnt missing") << mrzElement({}, "LinesCnt") << "\"LinesCnt\"";
        QTest::newRow("malformed") << "<R>" + mrzElement() << "not well-formed";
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
        f.write("#!/bin/sh\ncat <<'EOF'\n<OcrResult>"
            + mrzElement({{"Country", "UTO"}, {"LastName", "ERIKSSON"}, {"Name", "ANNA MARIA"},
                             {"DocNumber", "L898902C3"}, {"Nationality", "UTO"}, {"BirthDate", "740812"},
                             {"ExpDate", "350415"}, {"Sex", "m"}})
                  .toUtf8()
            + "</OcrResult>\nEOF\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        const QByteArray saved = qgetenv("KELMOR_OCR_PATH");
        qputenv("KELMOR_OCR_PATH", script.toUtf8());
        PassportOcrService service;
        const auto outcome = outcomeOf(service.parseImage(dir.filePath("any.jpg")));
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
        QVERIFY(
            !profile.middleName && !profile.placeOfBirth && !profile.email && profile.phoneNumbers.isEmpty());
    }
};

KELMOR_TEST_MAIN(WindowsOcrTest)
#include "windows_ocr_test.moc"
