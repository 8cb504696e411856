/*
 * Feeds machine-readable zones for five layouts to the parser and checks the fields, dates and
 * check results that come back. The sample zones are shared constants, and most failing or unusual
 * cases are made by altering a copy, with check digits recomputed where the case needs a zone that
 * still passes. parseMrz is used where a zone has to pass its checks as a whole. readMrz is used
 * where a failed check should still leave a reading to inspect, and it gives nothing only when the
 * lines do not have the shape of a zone.
 */
#include "mrz/mrz_parser.h"
#include "test_main.h"

#include <QTest>

using namespace mrz;

namespace {

// On the second line the number is at columns 0-8 with its digit at 9, nationality at 10-12, birth
// date at 13-18 with its digit at 19, sex at 20, expiry at 21-26 with its digit at 27, personal
// number at 28-41 with its digit at 42, and the composite at 43. The tests below index these
// columns directly, so another sample has to keep them.
const QStringList td3
    = {"P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<", "L898902C36UTO7408122F1204159ZE184226B<<<<<10"};
// Same holder and dates as the other samples, because specimens() compares those fields with fixed
// values.
const QStringList td2 = {"I<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<", "D231458907UTO7408122F1204159<<<<<<<6"};
// Here the number and its digit are on the first line (columns 5-14), the dates on the second and
// the names on the third.
const QStringList td1
    = {"I<UTOD231458907<<<<<<<<<<<<<<<", "7408122F1204159UTO<<<<<<<<<<<6", "ERIKSSON<<ANNA<MARIA<<<<<<<<<<"};
// Visas: no composite check digit, optional data to the end of line 2.
const QStringList mrva
    = {"V<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<", "L8988901C4UTO7408122F1204159ZE184226B<<<<<<<"};
const QStringList mrvb = {"V<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<", "L8988901C4UTO7408122F1204159<<<<<<<<"};

// Two-digit years are resolved against this date, so a fixed day keeps the expected centuries from
// shifting with the clock.
const QDate today(2025, 6, 1);

// Takes the list by value, so the shared samples stay unchanged. It replaces one character and
// keeps the line's length, since fields are found by column; pos must lie inside the line.
QStringList withChar(QStringList lines, int line, int pos, QChar c)
{
    lines[line][pos] = c;
    return lines;
}

} // namespace

class MrzParserTest : public QObject
{
    Q_OBJECT

private slots:
    void checkDigit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("digit");
        // Weights 7, 3, 1 repeat along the text, with A as 10 up to Z as 35:
        // 147+24+9+56+27+0+14+36+3 = 316, whose last digit is 6.
        QTest::newRow("document number") << "L898902C3" << 6;
        QTest::newRow("date") << "740812" << 2;
        QTest::newRow("fillers count as zero") << "ZE184226B<<<<<" << 1;
        QTest::newRow("empty") << "" << 0;
        // -1 cannot be confused with a real digit, which is 0 to 9.
        QTest::newRow("lower case is not MRZ") << "l898902C3" << -1;
    }
    void checkDigit()
    {
        QFETCH(QString, text);
        QFETCH(int, digit);
        QCOMPARE(mrzCheckDigit(text), digit);
    }

    void specimens_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("documentCode");
        QTest::addColumn<QString>("documentNumber");
        QTest::addColumn<QString>("optional");
        QTest::newRow("TD3") << td3 << int(MrzFormat::TD3) << "P"
                             << "L898902C3"
                             << "ZE184226B";
        QTest::newRow("TD2") << td2 << int(MrzFormat::TD2) << "I"
                             << "D23145890"
                             << "";
        QTest::newRow("TD1") << td1 << int(MrzFormat::TD1) << "I"
                             << "D23145890"
                             << "";
        QTest::newRow("MRV-A") << mrva << int(MrzFormat::MRVA) << "V"
                               << "L8988901C"
                               << "ZE184226B";
        QTest::newRow("MRV-B") << mrvb << int(MrzFormat::MRVB) << "V"
                               << "L8988901C"
                               << "";
        // The list now has three entries but only two with text, so it must still be read as a
        // two-line TD3 and not as a three-line TD1.
        QStringList padded = td3;
        padded[0] = "  " + padded[0] + "\n";
        padded.insert(1, "");
        QTest::newRow("surrounding blanks and empty lines") << padded << int(MrzFormat::TD3) << "P"
                                                            << "L898902C3"
                                                            << "ZE184226B";
    }
    void specimens()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, format);
        QFETCH(QString, documentCode);
        QFETCH(QString, documentNumber);
        QFETCH(QString, optional);
        const auto r = parseMrz(lines, today);
        QVERIFY(r);
        QCOMPARE(int(r->format), format);
        QCOMPARE(r->documentCode, documentCode);
        QCOMPARE(r->documentType, documentCode.left(1));
        QCOMPARE(r->documentSubType, QString());
        QCOMPARE(r->issuingState, "UTO");
        QCOMPARE(r->nationality, "UTO");
        QCOMPARE(r->surnames, "ERIKSSON");
        QCOMPARE(r->givenNames, "ANNA MARIA");
        QCOMPARE(r->documentNumber, documentNumber);
        QCOMPARE(r->birthDateText, "740812");
        QCOMPARE(r->birthDate, QDate(1974, 8, 12));
        QCOMPARE(r->expiryDateText, "120415");
        // This expiry lies well before today, yet the zone parses: an expired document is not an
        // invalid zone.
        QCOMPARE(r->expiryDate, QDate(2012, 4, 15));
        QCOMPARE(r->sexCode, QChar(u'F'));
        QCOMPARE(r->sex, MrzSex::Female);
        // Only TD3 keeps this text as a personal number; the other layouts report it as optional
        // data.
        QCOMPARE(format == int(MrzFormat::TD3) ? r->personalNumber : r->optionalData1, optional);
        QVERIFY(r->allChecksValid());
    }

    // Any one wrong check digit, or a wrong character under a check, rejects the zone, and
    // readMrz says which check failed.
    void checkFailures_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("failed");
        QTest::newRow("TD3 document number digit") << withChar(td3, 1, 9, u'7') << "document";
        // O counts as 24 where 0 counts as 0, at weight 1, so the sum goes from 316 to 340 and the
        // computed digit is 0 while the zone says 6.
        QTest::newRow("TD3 O read for 0") << withChar(td3, 1, 5, u'O') << "document";
        QTest::newRow("TD3 birth date") << withChar(td3, 1, 14, u'5') << "birth";
        QTest::newRow("TD3 expiry date") << withChar(td3, 1, 27, u'8') << "expiry";
        QTest::newRow("TD3 personal number") << withChar(td3, 1, 30, u'9') << "personal";
        QTest::newRow("TD3 composite") << withChar(td3, 1, 43, u'1') << "composite";
        QTest::newRow("TD2 composite") << withChar(td2, 1, 35, u'5') << "composite";
        QTest::newRow("TD2 birth date") << withChar(td2, 1, 19, u'3') << "birth";
        QTest::newRow("TD1 document number") << withChar(td1, 0, 14, u'8') << "document";
        // Optional data has no digit of its own, so only the composite can notice. X counts 33 at
        // weight 7, adding 231 and moving the last digit by one.
        QTest::newRow("TD1 optional data") << withChar(td1, 0, 20, u'X') << "composite";
        QTest::newRow("TD1 expiry date") << withChar(td1, 1, 9, u'3') << "expiry";
        QTest::newRow("MRV-A expiry date") << withChar(mrva, 1, 27, u'3') << "expiry";
        QTest::newRow("MRV-B document number") << withChar(mrvb, 1, 2, u'7') << "document";
        // The type picks the layout: a passport zone typed V is a visa whose checks all hold, a
        // visa typed P lacks the personal number check and the composite of a passport.
        QTest::newRow("TD3 typed as a visa") << withChar(td3, 0, 0, u'V') << "none";
        // Column 42 of the visa is a filler, but the passport layout expects the digit for
        // ZE184226B there, which is 1.
        QTest::newRow("visa typed as a passport") << withChar(mrva, 0, 0, u'P') << "personal";
    }
    void checkFailures()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, failed);
        QCOMPARE(bool(parseMrz(lines, today)), failed == "none");
        const auto r = readMrz(lines, today);
        QVERIFY(r);
        // These comparisons work both ways: the named check must fail and the other fields' checks
        // must hold. A row that breaks two fields would therefore not pass.
        QCOMPARE(!r->documentNumberCheck.valid, failed == "document");
        QCOMPARE(!r->birthDateCheck.valid, failed == "birth");
        QCOMPARE(!r->expiryDateCheck.valid, failed == "expiry");
        QCOMPARE(r->format == MrzFormat::TD3 && !r->personalNumberCheck.valid, failed == "personal");
        // A field's own failure always breaks the composite too, except the TD3 personal number
        // check digit, which lies outside its own field.
        const bool visa = r->format == MrzFormat::MRVA || r->format == MrzFormat::MRVB;
        // For the composite rows this is the line that proves the failure, since no comparison
        // above matches that name.
        QVERIFY(!r->compositeCheck.valid || failed == "personal" || visa);
    }

    void rejectsShapes_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QStringList();
        QTest::newRow("one line") << QStringList {td3.first()};
        // 43 characters instead of 44: a short line is refused, not padded.
        QTest::newRow("second line short") << QStringList {td3[0], td3[1].left(43)};
        QTest::newRow("lines of two formats") << QStringList {td3[0], td2[1]};
        QTest::newRow("lower case") << QStringList {td3[0].toLower(), td3[1]};
        // Blanks around a line are tolerated, as specimens() shows, but one within it is not.
        QTest::newRow("blank inside") << withChar(td3, 0, 20, u' ');
    }
    void rejectsShapes()
    {
        QFETCH(QStringList, lines);
        QVERIFY(!readMrz(lines, today));
    }

    void centuries_data()
    {
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<QDate>("birthDate");
        QTest::addColumn<QDate>("expiryDate");
        QTest::newRow("born this year") << "250101"
                                        << "350101" << QDate(2025, 1, 1) << QDate(2035, 1, 1);
        // 2026 has not come yet, so the birth falls back to 1926, while an expiry may lie ahead
        // and 75 stays 2075.
        QTest::newRow("born next year is last century") << "260101"
                                                        << "750101" << QDate(1926, 1, 1) << QDate(2075, 1, 1);
        // One year beyond the row above, 2076 is too far ahead and becomes 1976.
        QTest::newRow("expiry far ahead is last century")
            << "000229"
            << "760101" << QDate(2000, 2, 29) << QDate(1976, 1, 1);
        // 31 February and month 13 get correct check digits below, so the reading exists but both
        // dates are unset.
        QTest::newRow("impossible date") << "990231"
                                         << "301301" << QDate() << QDate();
        // Today is 2025-06-01: a birth date later this year has not happened yet.
        QTest::newRow("born later this year is last century")
            << "251224"
            << "350101" << QDate(1925, 12, 24) << QDate(2035, 1, 1);
        QTest::newRow("born in 1930") << "300101"
                                      << "300101" << QDate(1930, 1, 1) << QDate(2030, 1, 1);
        // 1900 had no 29 February, so picking the wrong century would lose the date altogether.
        QTest::newRow("born on 29 February 2000") << "000229"
                                                  << "300101" << QDate(2000, 2, 29) << QDate(2030, 1, 1);
    }
    void centuries()
    {
        QFETCH(QString, birth);
        QFETCH(QString, expiry);
        QFETCH(QDate, birthDate);
        QFETCH(QDate, expiryDate);
        QStringList lines = td3;
        lines[1].replace(13, 6, birth);
        // The date's digit is renewed so that only the century rule is under test. The composite
        // is left as it was, which is why readMrz is called here and not parseMrz.
        lines[1][19] = QChar(u'0' + mrzCheckDigit(birth));
        lines[1].replace(21, 6, expiry);
        lines[1][27] = QChar(u'0' + mrzCheckDigit(expiry));
        const auto r = readMrz(lines, today);
        QVERIFY(r);
        QCOMPARE(r->birthDate.value_or(QDate()), birthDate);
        QCOMPARE(r->expiryDate.value_or(QDate()), expiryDate);
    }

    void sexAndNames()
    {
        QStringList lines = withChar(td3, 1, 20, u'<');
        // Column 1 is the subtype D, columns 2-4 are the state D<< with its fillers dropped, and
        // names start at column 5. A single filler there separates words, a double one ends the
        // surnames.
        lines[0] = QString("PDD<<VAN<DER<BERG<<JAN").leftJustified(44, u'<');
        lines[1].replace(10, 3, "D<<");
        // The composite takes columns 0-9, 13-19 and 21-42, skipping nationality and sex.
        lines[1][43]
            = QChar(u'0' + mrzCheckDigit(lines[1].left(10) + lines[1].mid(13, 7) + lines[1].mid(21, 22)));
        const auto r = parseMrz(lines, today);
        QVERIFY(r);
        QCOMPARE(r->sex, MrzSex::Unspecified);
        QCOMPARE(r->documentSubType, "D");
        QCOMPARE(r->issuingState, "D");
        QCOMPARE(r->nationality, "D");
        QCOMPARE(r->surnames, "VAN DER BERG");
        QCOMPARE(r->givenNames, "JAN");
        // No check covers the sex column, so the zone still parses with an unknown letter, which
        // reads as unspecified.
        QCOMPARE(parseMrz(withChar(lines, 1, 20, u'X'), today)->sex, MrzSex::Unspecified);
        // Only a single surname and no given names.
        lines[0] = QString("P<UTOMUSTERMANN").leftJustified(44, u'<');
        QCOMPARE(parseMrz(lines, today)->givenNames, QString());
        QCOMPARE(parseMrz(lines, today)->surnames, "MUSTERMANN");
    }

    // A TD1 document number longer than nine characters continues in the optional data.
    void td1LongDocumentNumber()
    {
        QStringList lines = td1;
        const QString number = "D23145890123";
        // A filler in the usual digit column signals the continuation. The digit covers all twelve
        // characters and follows the last of them: the sum is 223, so head is D23145890<1233.
        const QString head = number.left(9) + "<" + number.mid(9) + QChar(u'0' + mrzCheckDigit(number));
        // Five leading characters plus 14 are filled to 28, and AB completes the 30 columns,
        // leaving real optional data after the number's tail.
        lines[0] = ("I<UTO" + head).leftJustified(28, u'<') + "AB";
        const QString composite
            = lines[0].mid(5) + lines[1].left(7) + lines[1].mid(8, 7) + lines[1].mid(18, 11);
        // The first line changed under the composite, so its digit must be renewed or parseMrz
        // would refuse the zone.
        lines[1][29] = QChar(u'0' + mrzCheckDigit(composite));
        const auto r = parseMrz(lines, today);
        QVERIFY(r);
        QCOMPARE(r->documentNumber, number);
        QCOMPARE(r->optionalData1, "AB");
    }
};

KELMOR_TEST_MAIN(MrzParserTest)
#include "mrz_parser_test.moc"
