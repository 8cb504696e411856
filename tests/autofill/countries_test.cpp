// The country table: lookups by the codes passports carry, calling codes of international numbers,
// and the table's own consistency (a typo in a calling code makes numbers ambiguous).

#include "test_main.h"

#include "features/autofill/countries.h"

#include <QSet>

using namespace Qt::StringLiterals;

// Pins down what Countries::find and Countries::callingCodeOfNumber return for sample input, then
// walks Countries::all() looking for contradictions between entries. Qt Test runs each private
// slot as a test; a slot ending in _data fills a table first, and its namesake then runs once per
// row and fetches the columns by name. The lookup tests compare against values written out here,
// while tableIsConsistent names no country and checks rules that must hold whatever entry is
// added. The slots share no state, so each can run alone.
class CountriesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void find_data();
    void find();
    void unknownCodes();
    void callingCodeOfNumber_data();
    void callingCodeOfNumber();
    void tableIsConsistent();
};

void CountriesTest::find_data()
{
    // Each row must stream its eight values in this order, because the << operators fill columns
    // by position. An empty otherName or demonym skips that check, but an empty alpha3, alpha2 or
    // callingCode is compared as it stands and means the entry must have none.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("entry"); // the code of the entry found
    QTest::addColumn<QString>("alpha3");
    QTest::addColumn<QString>("alpha2");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("otherName"); // one of its other names, or empty
    QTest::addColumn<QString>("demonym"); // one of its demonyms, or empty
    QTest::addColumn<QString>("callingCode");

    QTest::newRow("CHN") << u"CHN"_s << u"CHN"_s << u"CHN"_s << u"CN"_s << u"China"_s
                         << u"People's Republic of China"_s << u"Chinese"_s << u"86"_s;
    QTest::newRow("USA") << u"USA"_s << u"USA"_s << u"USA"_s << u"US"_s << u"United States"_s
                         << u"United States of America"_s << u"American"_s << u"1"_s;
    QTest::newRow("THA") << u"THA"_s << u"THA"_s << u"THA"_s << u"TH"_s << u"Thailand"_s
                         << u"Kingdom of Thailand"_s << u"Thai"_s << u"66"_s;
    // "D" and "DEU" each have an entry of their own: this row and the next differ in the entry's
    // code but agree on alpha3, alpha2 and calling code.
    QTest::newRow("D is Germany") << u"D"_s << u"D"_s << u"DEU"_s << u"DE"_s << u"Germany"_s << QString()
                                  << u"German"_s << u"49"_s;
    QTest::newRow("DEU") << u"DEU"_s << u"DEU"_s << u"DEU"_s << u"DE"_s << u"Germany"_s
                         << u"Federal Republic of Germany"_s << u"German"_s << u"49"_s;
    QTest::newRow("GBR") << u"GBR"_s << u"GBR"_s << u"GBR"_s << u"GB"_s << u"United Kingdom"_s
                         << u"United Kingdom of Great Britain and Northern Ireland"_s << u"British"_s
                         << u"44"_s;
    QTest::newRow("GBN belongs to the UK")
        << u"GBN"_s << u"GBN"_s << u"GBR"_s << u"GB"_s << u"British National (Overseas)"_s
        << u"United Kingdom"_s << u"British"_s << u"44"_s;
    // The GBN entry above carries "GB" as its alpha2 too, so a lookup by two letters has two
    // candidates and must settle on GBR.
    QTest::newRow("alpha-2 GB is the state, not a class")
        << u"gb"_s << u"GBR"_s << u"GBR"_s << u"GB"_s << u"United Kingdom"_s << QString() << u"British"_s
        << u"44"_s;
    QTest::newRow("lower case, blanks") << u" chn "_s << u"CHN"_s << u"CHN"_s << u"CN"_s << u"China"_s
                                        << QString() << u"Chinese"_s << u"86"_s;
    QTest::newRow("Taiwan") << u"TWN"_s << u"TWN"_s << u"TWN"_s << u"TW"_s << u"Taiwan"_s
                            << u"Chinese Taipei"_s << u"Taiwanese"_s << u"886"_s;
    QTest::newRow("Hong Kong") << u"HKG"_s << u"HKG"_s << u"HKG"_s << u"HK"_s << u"Hong Kong"_s << QString()
                               << QString() << u"852"_s;
    QTest::newRow("South Korea") << u"KOR"_s << u"KOR"_s << u"KOR"_s << u"KR"_s << u"South Korea"_s
                                 << u"Republic of Korea"_s << u"South Korean"_s << u"82"_s;
    QTest::newRow("Kazakhstan shares +7") << u"KAZ"_s << u"KAZ"_s << u"KAZ"_s << u"KZ"_s << u"Kazakhstan"_s
                                          << QString() << u"Kazakh"_s << u"7"_s;
    QTest::newRow("Holy See dials Italy")
        << u"VAT"_s << u"VAT"_s << u"VAT"_s << u"VA"_s << u"Holy See (Vatican City State)"_s << QString()
        << QString() << u"39"_s;
    // An entry may lack an alpha3 and still have an alpha2 and a calling code. QString() compares
    // equal to an empty string, so either form in the table passes.
    QTest::newRow("Kosovo") << u"RKS"_s << u"RKS"_s << QString() << u"XK"_s << u"Kosovo"_s << QString()
                            << u"Kosovar"_s << u"383"_s;
    QTest::newRow("stateless") << u"XXA"_s << u"XXA"_s << QString() << QString() << u"Stateless person"_s
                               << QString() << u"Stateless"_s << QString();
    QTest::newRow("United Nations") << u"UNO"_s << u"UNO"_s << QString() << QString()
                                    << u"United Nations Organization"_s << QString() << QString()
                                    << QString();
    QTest::newRow("EU") << u"EUE"_s << u"EUE"_s << QString() << QString() << u"European Union"_s << QString()
                        << QString() << QString();
    QTest::newRow("Netherlands") << u"NLD"_s << u"NLD"_s << u"NLD"_s << u"NL"_s << u"Netherlands"_s
                                 << QString() << u"Dutch"_s << u"31"_s;
    QTest::newRow("Ivory Coast") << u"CIV"_s << u"CIV"_s << u"CIV"_s << u"CI"_s << u"Côte d'Ivoire"_s
                                 << u"Ivory Coast"_s << u"Ivorian"_s << u"225"_s;
}

void CountriesTest::find()
{
    QFETCH(QString, code);
    QFETCH(QString, entry);
    QFETCH(QString, alpha3);
    QFETCH(QString, alpha2);
    QFETCH(QString, name);
    QFETCH(QString, otherName);
    QFETCH(QString, demonym);
    QFETCH(QString, callingCode);

    // The null check must stay ahead of the comparisons: QVERIFY leaves the test on failure, and
    // the lines below dereference the pointer.
    const Country *c = Countries::find(code);
    QVERIFY(c);
    QCOMPARE(c->code, entry);
    QCOMPARE(c->alpha3, alpha3);
    QCOMPARE(c->alpha2, alpha2);
    QCOMPARE(c->name, name);
    if (!otherName.isEmpty())
        QVERIFY2(c->otherNames.contains(otherName), qPrintable(c->otherNames.join(u", "_s)));
    if (!demonym.isEmpty())
        QVERIFY2(c->demonyms.contains(demonym), qPrintable(c->demonyms.join(u", "_s)));
    QCOMPARE(c->callingCode, callingCode);
}

void CountriesTest::unknownCodes()
{
    // No near match may be returned: "CHNA" is not cut to "CHN", and the blank inside "C N" is not
    // dropped to give "CN", although the blanks around " chn " are.
    for (const QString &code : {u""_s, u"ZZZ"_s, u"X"_s, u"CHNA"_s, u"C N"_s})
        QVERIFY2(!Countries::find(code), qPrintable(code));
}

void CountriesTest::callingCodeOfNumber_data()
{
    // The expected code is digits without the plus; an empty one means that no calling code may be
    // reported.
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("code");
    QTest::newRow("Thai mobile") << u"+66 81 234 5678"_s << u"66"_s;
    QTest::newRow("blanks around") << u"  +66812345678 "_s << u"66"_s;
    QTest::newRow("00 prefix") << u"0066 81 234 5678"_s << u"66"_s;
    QTest::newRow("China") << u"+86 138 0000 0000"_s << u"86"_s;
    QTest::newRow("Hong Kong, not China") << u"+852 9123 4567"_s << u"852"_s;
    QTest::newRow("Taiwan, not China") << u"+886 912 345 678"_s << u"886"_s;
    QTest::newRow("North America with area code") << u"+1-242-555-0100"_s << u"1"_s;
    QTest::newRow("one-digit code") << u"+7 701 123 4567"_s << u"7"_s;
    QTest::newRow("three digits") << u"+380 44 123 4567"_s << u"380"_s;
    QTest::newRow("parenthesised") << u"+(44) 20 7946 0000"_s << u"44"_s;
    // A single leading zero marks a national number and gives no code, whereas the two zeros of
    // "0066 81 234 5678" stand for the plus and give 66.
    QTest::newRow("national form") << u"0812345678"_s << QString();
    QTest::newRow("unassigned code") << u"+999 123"_s << QString();
    QTest::newRow("only a plus") << u"+"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void CountriesTest::callingCodeOfNumber()
{
    QFETCH(QString, phone);
    QFETCH(QString, code);
    QCOMPARE(Countries::callingCodeOfNumber(phone), code);
}

void CountriesTest::tableIsConsistent()
{
    // Only codes must be unique. Calling codes and alpha3 values may repeat, as D and DEU share
    // "DEU", so their sets merely collect the distinct values for the checks after the loop.
    QSet<QString> codes, alpha3s;
    QSet<QString> callingCodes;
    for (const Country &c : Countries::all()) {
        QVERIFY2(!codes.contains(c.code), qPrintable(c.code));
        codes.insert(c.code);
        QVERIFY2(!c.name.isEmpty(), qPrintable(c.code));
        // Only collected here: the entry an alpha3 points to may come later in the table, so the
        // check has to wait for the end of the loop.
        if (!c.alpha3.isEmpty())
            alpha3s.insert(c.alpha3);
        for (const QChar ch : c.callingCode)
            QVERIFY2(ch.isDigit(), qPrintable(c.code));
        if (!c.callingCode.isEmpty())
            callingCodes.insert(c.callingCode);
    }
    // Every state an ICAO code points to has an entry of its own; all ISO countries are there.
    for (const QString &alpha3 : alpha3s)
        QVERIFY2(codes.contains(alpha3), qPrintable(alpha3));
    // A lower bound of 255 entries, so additions pass and losses that take the table below it
    // fail.
    QVERIFY(codes.size() >= 249 + 6);
    // No calling code begins another: a number's code is then never in doubt.
    for (const QString &a : callingCodes) {
        // Both orders of each pair are tried, and a code is not held against itself. If the table
        // had both "85" and "852", a = "85" and b = "852" would fail here.
        for (const QString &b : callingCodes)
            QVERIFY2(a == b || !b.startsWith(a), qPrintable(a + u" begins "_s + b));
    }
}

KELMOR_TEST_MAIN(CountriesTest)
#include "countries_test.moc"
