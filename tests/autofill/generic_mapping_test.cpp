// What the generic passport fill knows of a traveller, and the words it classifies fields with —
// everything of it that does not need a page.

#include "field_values.h"
#include "json_values.h"
#include "test_main.h"

#include "features/autofill/generic_fill_words.h"
#include "features/autofill/mappings/generic_mapping.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The base traveller each test starts from and alters in its own copy. The expectations rely on
// its values: names_data() counts on the surname ZHANG, input() on the birth date and on the
// nationality CHN. It sets no phone, so the phone tests bring their own.
PassportProfile profile()
{
    PassportProfile p;
    p.id = u"p1"_s;
    p.passportNo = u"EJ4821937"_s;
    p.issuingCountry = u"CHN"_s;
    p.nationality = u"CHN"_s;
    p.surname = u"ZHANG"_s;
    p.givenName = u"WEI"_s;
    p.middleName = u"MING"_s;
    p.sex = u"Female"_s;
    p.dateOfBirthIso = u"1990-05-07"_s;
    p.expiryDateIso = u"2031-03-14"_s;
    return p;
}

// Walks the pairs in order and returns a copy of the first choice under the key.
FieldChoice choiceOf(const FieldChoices &choices, const QString &key)
{
    for (const auto &[k, c] : choices) {
        if (k == key)
            return c;
    }
    // An absent key gives a default-made choice, so a test that wants empty codes must also look
    // at the texts to notice that the choice is not there.
    return {};
}

// A phrase as the script compares it: lower case, every run of anything but letters, digits and
// combining marks one blank.
QString wordsOf(const QString &phrase)
{
    // Static, so the pattern is compiled once for the many phrases run through it. Combining marks
    // have to count as part of a word: Thai writes many vowels and tones with them, and without
    // \p{M} they would cut a Thai word into pieces.
    static const QRegularExpression other(u"[^\\p{L}\\p{N}\\p{M}]+"_s);
    // Compatibility forms are folded first, so that full-width letters become plain ones before
    // they are lowered and matched. "Passport No." becomes "passport no." and then "passport no "
    // with the full stop turned into a blank, which the trim takes off. A phrase of punctuation
    // alone ends up empty.
    return phrase.normalized(QString::NormalizationForm_KC).toLower().replace(other, u" "_s).trimmed();
}

} // namespace

// Qt Test runs the private slots as tests. A slot named with the suffix _data is not a test
// itself: it fills the table for the slot of the same name, which then runs once per row. Renaming
// one of a pair means renaming the other.
class GenericMappingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_data();
    void names();
    void phone_data();
    void phone();
    void sex_data();
    void sex();
    void callingCodeChoice_data();
    void callingCodeChoice();
    void countriesForTextFields();
    void everyConceptInEveryLanguage();
    void noPhraseNamesTwoThings();
    void tripWords();
    void input();
    void tripInput();
};

// The surname is no column: it is ZHANG from profile() in each row. The column names are looked up
// as strings at run time by QFETCH and QTEST in names(), so both sides must be changed together.
void GenericMappingTest::names_data()
{
    QTest::addColumn<QString>("given");
    // Optional, so that a traveller without a middle name and one whose middle name is only blanks
    // can be told apart in the table.
    QTest::addColumn<std::optional<QString>>("middle");
    QTest::addColumn<QString>("givenNames");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("givenFirst");

    // A whole name is written as the passport's name line has it, surname first; the given names
    // include the middle names for forms that have no field of their own for them.
    QTest::newRow("middle name") << u"WEI"_s << std::optional<QString>(u"MING"_s) << u"WEI MING"_s
                                 << u"ZHANG WEI MING"_s << u"WEI MING ZHANG"_s;
    QTest::newRow("none") << u"WEI"_s << std::optional<QString>() << u"WEI"_s << u"ZHANG WEI"_s
                          << u"WEI ZHANG"_s;
    // Two blanks must count as no middle name. Joined as they stand they would leave stray blanks
    // in "ZHANG WEI" and "WEI ZHANG".
    QTest::newRow("blank middle name")
        << u"WEI"_s << std::optional<QString>(u"  "_s) << u"WEI"_s << u"ZHANG WEI"_s << u"WEI ZHANG"_s;
    // The outer blanks go and the one between the two names stays.
    QTest::newRow("given names as one") << u" ANNA LUISE "_s << std::optional<QString>() << u"ANNA LUISE"_s
                                        << u"ZHANG ANNA LUISE"_s << u"ANNA LUISE ZHANG"_s;
}

void GenericMappingTest::names()
{
    QFETCH(QString, given);
    QFETCH(std::optional<QString>, middle);
    PassportProfile p = profile();
    p.givenName = given;
    p.middleName = middle;
    const FieldValues values = GenericFillMapping::values(p);
    QTEST(valueOf(values, u"givenNames"_s), "givenNames");
    QTEST(valueOf(values, u"fullName"_s), "fullName");
    QTEST(valueOf(values, u"fullNameGivenFirst"_s), "givenFirst");
    // The given name on its own must not take in the middle name: for the first row it is "WEI",
    // while givenNames is "WEI MING".
    QCOMPARE(valueOf(values, u"givenName"_s), given.trimmed());
    // Absent and blank middle names both compare as the empty string here.
    QCOMPARE(valueOf(values, u"middleName"_s), middle.value_or(QString()).trimmed());
}

void GenericMappingTest::phone_data()
{
    QTest::addColumn<std::optional<QString>>("own");
    QTest::addColumn<QStringList>("captured");
    QTest::addColumn<QString>("issuer");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("national");

    // A number with its own country code is split: 86 goes to the code, and the rest is joined to
    // bare digits without blanks.
    QTest::newRow("international") << std::optional<QString>(u"+86 138 0013 8000"_s) << QStringList()
                                   << u"CHN"_s << u"86"_s << u"13800138000"_s;
    // A leading 00 is read like "+": 0066 gives the code 66, not the issuing country's 86.
    QTest::newRow("00 prefix") << std::optional<QString>(u"0066 81 234 5678"_s) << QStringList() << u"CHN"_s
                               << u"66"_s << u"812345678"_s;
    // A number in national form takes the issuing country's code (CHN: 86), and stays as written.
    QTest::newRow("national") << std::optional<QString>(u"13800000000"_s) << QStringList() << u"CHN"_s
                              << u"86"_s << u"13800000000"_s;
    // The one-letter issuer D must be understood as Germany to give 49. The national text keeps
    // its leading zero and its blank.
    QTest::newRow("ICAO code") << std::optional<QString>(u"030 1234567"_s) << QStringList() << u"D"_s
                               << u"49"_s << u"030 1234567"_s;
    // Both numbers carry a code, so the result shows which was used: 49 from the traveller's own,
    // where the captured one would give 66.
    QTest::newRow("own number first")
        << std::optional<QString>(u"+49 30 1234567"_s) << QStringList({u"+66 81 234 5678"_s}) << u"D"_s
        << u"49"_s << u"301234567"_s;
    // The first entry would give 86 by way of the issuer and 0811111111, so 66 and 812345678 can
    // only come from the last one.
    QTest::newRow("else the last captured")
        << std::optional<QString>() << QStringList({u"0811111111"_s, u"+66 81 234 5678"_s}) << u"CHN"_s
        << u"66"_s << u"812345678"_s;
    // An issuer without a known calling code leaves the code empty, and the number is still passed
    // on.
    QTest::newRow("unknown issuer") << std::optional<QString>(u"0812345678"_s) << QStringList() << u"ZZZ"_s
                                    << QString() << u"0812345678"_s;
    // The issuer CHN has a code, but without a number none is given: 86 alone would half fill a
    // phone field.
    QTest::newRow("no phone") << std::optional<QString>() << QStringList() << u"CHN"_s << QString()
                              << QString();
}

void GenericMappingTest::phone()
{
    QFETCH(std::optional<QString>, own);
    QFETCH(QStringList, captured);
    QFETCH(QString, issuer);
    PassportProfile p = profile();
    p.phone = own;
    p.phoneNumbers = captured;
    p.issuingCountry = issuer;
    const FieldValues values = GenericFillMapping::values(p);
    QTEST(valueOf(values, u"phoneCountryCode"_s), "code");
    QTEST(valueOf(values, u"phoneNumber"_s), "national");
}

void GenericMappingTest::sex_data()
{
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("option"); // a text the choice takes

    // The profile may hold the sex as a word or as a letter; the value comes out as one letter
    // either way.
    QTest::newRow("Female") << u"Female"_s << u"F"_s << u"Perempuan"_s;
    QTest::newRow("M") << u"M"_s << u"M"_s << u"男"_s;
    QTest::newRow("X") << u"X"_s << u"X"_s << u"Unspecified"_s;
    // "Unknown" and "None" both come out as X, the same as an explicit X.
    QTest::newRow("Unknown") << u"Unknown"_s << u"X"_s << u"ไม่ระบุ"_s;
    QTest::newRow("None") << u"None"_s << u"X"_s << u"Undefined"_s;
}

void GenericMappingTest::sex()
{
    QFETCH(QString, sex);
    QFETCH(QString, value);
    QFETCH(QString, option);
    PassportProfile p = profile();
    p.sex = sex;
    QCOMPARE(valueOf(GenericFillMapping::values(p), u"sex"_s), value);
    // The value and the choice come from two separate calls on the same profile, so the row checks
    // that both read its sex alike.
    const FieldChoice choice = choiceOf(GenericFillMapping::choices(p), u"sex"_s);
    QVERIFY2(choice.texts.contains(option), qPrintable(choice.texts.join(u", "_s)));
    // The rows for M and F end here, since their choices do hold words from the list below, such
    // as "Perempuan" and "男".
    if (value != u"X")
        return;
    // An open sex never takes either of the two, in any language.
    for (const QString &twoSexes : {u"M"_s, u"F"_s})
        QVERIFY(!choice.codes.contains(twoSexes, Qt::CaseInsensitive));
    // contains() compares whole entries, not parts of them, so a longer text that merely includes
    // one of these words would pass.
    for (const QString &twoSexes :
        {u"Male"_s, u"Female"_s, u"Lelaki"_s, u"Perempuan"_s, u"ชาย"_s, u"หญิง"_s, u"男"_s, u"女"_s})
        QVERIFY2(!choice.texts.contains(twoSexes, Qt::CaseInsensitive), qPrintable(twoSexes));
}

void GenericMappingTest::callingCodeChoice_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("issuer");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("texts");

    // The number has no code of its own, so 86 and the country both come from the issuer. Lists
    // are compared entry by entry, so their order counts: the two-letter code is first here, while
    // input() expects CHN before CN for the nationality.
    QTest::newRow("issuer's code") << u"13800000000"_s << u"CHN"_s << QStringList({u"CN"_s, u"CHN"_s})
                                   << QStringList({u"+86"_s, u"China (+86)"_s, u"China +86"_s, u"+86 China"_s,
                                          u"China"_s});
    // The code of the number, and the one state that has it.
    QTest::newRow("number's code") << u"+66 81 234 5678"_s << u"CHN"_s << QStringList({u"TH"_s, u"THA"_s})
                                   << QStringList({u"+66"_s, u"Thailand (+66)"_s, u"Thailand +66"_s,
                                          u"+66 Thailand"_s, u"Thailand"_s});
    // "+1" is shared by many: no country is guessed for it.
    QTest::newRow("shared code") << u"+1 212 555 0100"_s << u"D"_s << QStringList() << QStringList({u"+1"_s});
    // The issuer settles a shared code when it is one of the states that use it: USA has 1, so its
    // names are offered, whereas D in the row above does not and leaves only "+1".
    QTest::newRow("issuer shares it") << u"+1 212 555 0100"_s << u"USA"_s << QStringList({u"US"_s, u"USA"_s})
                                      << QStringList({u"+1"_s, u"United States (+1)"_s, u"United States +1"_s,
                                             u"+1 United States"_s, u"United States"_s});
}

void GenericMappingTest::callingCodeChoice()
{
    QFETCH(QString, phone);
    QFETCH(QString, issuer);
    PassportProfile p = profile();
    p.phone = phone;
    p.issuingCountry = issuer;
    const FieldChoice choice = choiceOf(GenericFillMapping::choices(p), u"phoneCountryCode"_s);
    QTEST(choice.codes, "codes");
    QTEST(choice.texts, "texts");
    // The digits alone are never a code: a list keyed by record numbers would take another country.
    for (const QString &code : choice.codes)
        QVERIFY(!code.front().isDigit());
}

void GenericMappingTest::countriesForTextFields()
{
    PassportProfile p = profile();
    p.nationality = u"D"_s;
    p.issuingCountry = u"ZZZ"_s;
    const QJsonObject countries = GenericFillMapping::countries(p);
    // The whole object is compared, so a missing or an additional member fails too. The code stays
    // D as the profile has it, with DEU beside it.
    QCOMPARE(countries.value(u"nationality"_s).toObject(),
        QJsonObject({{u"code"_s, u"D"_s}, {u"alpha3"_s, u"DEU"_s}, {u"name"_s, u"Germany"_s},
            {u"demonym"_s, u"German"_s}}));
    // A code the table does not know stands for itself.
    QCOMPARE(countries.value(u"issuingCountry"_s).toObject().value(u"name"_s).toString(), u"ZZZ"_s);
}

void GenericMappingTest::everyConceptInEveryLanguage()
{
    QStringList keys;
    for (const FieldConcept &c : GenericFillWords::concepts()) {
        keys << c.key;
        QVERIFY2(!c.english.isEmpty(), qPrintable(c.key));
        QVERIFY2(!c.malay.isEmpty(), qPrintable(c.key));
        QVERIFY2(!c.thai.isEmpty(), qPrintable(c.key));
        QVERIFY2(!c.chinese.isEmpty(), qPrintable(c.key));
    }
    // Every concept the mapping has a value for, and nothing else.
    QStringList valued;
    // Only the keys are gathered: a key counts even if its value for this traveller is empty.
    for (const auto &[key, value] : GenericFillMapping::values(profile()))
        valued << key;
    for (const QString &key : keys)
        QVERIFY2(valued.contains(key), qPrintable(key));
}

void GenericMappingTest::noPhraseNamesTwoThings()
{
    // A phrase in two lists would make every field it names refused, or taken for a decoy.
    QHash<QString, QString> owner;
    // The macros in this lambda return from the lambda alone, so after a clash the loops go on
    // with the next phrase. The insert is then skipped, and the phrase stays with its first owner.
    const auto add = [&owner](const QString &phrase, const QString &what) {
        const QString words = wordsOf(phrase);
        QVERIFY2(!words.isEmpty(), qPrintable(what + u": "_s + phrase));
        const auto it = owner.constFind(words);
        // A phrase may come twice under the same owner, for instance when two languages share a
        // word or two spellings differ only in case or punctuation. The conditional in the message
        // keeps the end iterator from being read when the phrase is new.
        QVERIFY2(it == owner.constEnd() || *it == what,
            qPrintable(
                u"'%1' is both %2 and %3"_s.arg(words, it == owner.constEnd() ? QString() : *it, what)));
        owner.insert(words, what);
    };
    // Weak words are held to the same rule as the full phrases.
    for (const FieldConcept &c : GenericFillWords::concepts()) {
        for (const QString &phrase : c.phrases() + c.weak)
            add(phrase, c.key);
    }
    // A decoy's owner is its reason, so groups with the same reason may share a phrase and groups
    // with different reasons may not.
    for (const DecoyWords &d : GenericFillWords::decoys() + GenericFillWords::neverTouched()) {
        for (const QString &phrase : d.phrases)
            add(phrase, d.why);
    }
}

void GenericMappingTest::tripWords()
{
    // A trip word may be a passport decoy (that is what it stops being once a trip is filled), but
    // never another concept's phrase, a never-touched word or a word that says "not this trip".
    QHash<QString, QString> owner;
    const auto add = [&owner](const QString &phrase, const QString &what) {
        const QString words = wordsOf(phrase);
        QVERIFY2(!words.isEmpty(), qPrintable(what + u": "_s + phrase));
        const auto it = owner.constFind(words);
        QVERIFY2(it == owner.constEnd() || *it == what,
            qPrintable(
                u"'%1' is both %2 and %3"_s.arg(words, it == owner.constEnd() ? QString() : *it, what)));
        owner.insert(words, what);
    };
    // Passport and trip concepts go into one map, so a trip phrase that equals a passport phrase
    // fails as well. decoys() is left out of this map on purpose, unlike in
    // noPhraseNamesTwoThings().
    for (const FieldConcept &c : GenericFillWords::concepts() + GenericFillWords::tripConcepts()) {
        for (const QString &phrase : c.phrases() + c.weak)
            add(phrase, c.key);
    }
    for (const DecoyWords &d : GenericFillWords::neverTouched() + GenericFillWords::notTheTrip()) {
        for (const QString &phrase : d.phrases)
            add(phrase, d.why);
    }
    // Context words have one owner in common: they may repeat among themselves, but may not equal
    // a concept's phrase or one of the words added above.
    for (const QString &phrase : GenericFillWords::tripContext())
        add(phrase, u"context"_s);

    // Gathered in full before the dependents are looked at, because a parent or child may stand
    // anywhere in the list of concepts.
    QStringList keys;
    for (const FieldConcept &c : GenericFillWords::tripConcepts()) {
        keys << c.key;
        // A concept's key must also be the name of a member in the trip's JSON.
        QVERIFY2(Trip::jsonMembers().contains(c.key), qPrintable(c.key));
        QVERIFY2(!c.english.isEmpty() && !c.malay.isEmpty() && !c.thai.isEmpty() && !c.chinese.isEmpty(),
            qPrintable(c.key));
    }
    // Parents and children are plain strings, so a misspelt one would match no concept; this is
    // where it shows.
    for (const auto &[parent, children] : GenericFillWords::tripDependents()) {
        QVERIFY2(keys.contains(parent), qPrintable(parent));
        for (const QString &child : children)
            QVERIFY2(keys.contains(child), qPrintable(child));
    }
}

void GenericMappingTest::input()
{
    const QString json = GenericFillMapping::input(profile(), std::nullopt, true);
    // Values first, as in every filling script's input; valid JSON as a whole.
    QVERIFY(json.startsWith(u"{\"values\":{"_s));
    // object() gives an empty object for text that does not parse, so the error is compared before
    // any member is read.
    QJsonParseError error {};
    const QJsonObject input = QJsonDocument::fromJson(json.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(input.value(u"debug"_s), QJsonValue(true));
    QCOMPARE(input.value(u"values"_s).toObject().value(u"dateOfBirth"_s).toString(), u"1990-05-07"_s);
    QCOMPARE(
        input.value(u"choices"_s).toObject().value(u"nationality"_s).toObject().value(u"codes"_s).toArray(),
        QJsonArray({u"CHN"_s, u"CN"_s}));
    const QJsonObject words = input.value(u"words"_s).toObject();
    // Without a trip the words hold the passport concepts alone, hence the equal count.
    QCOMPARE(words.value(u"concepts"_s).toArray().size(), GenericFillWords::concepts().size());
    QCOMPARE(words.value(u"months"_s).toArray().size(), 12);
    // English month names first: a date written with a month name uses them.
    const QJsonArray may = words.value(u"months"_s).toArray().at(4).toArray();
    // Months are counted from zero, so entry 4 is the fifth month.
    QCOMPARE(may.at(0).toString(), u"May"_s);
    QCOMPARE(may.at(1).toString(), u"May"_s);
    // A search in the raw text works because the JSON is written without blanks, as the start
    // checked above also requires.
    QVERIFY(!GenericFillMapping::input(profile(), std::nullopt, false).contains(u"\"debug\":true"_s));
}

void GenericMappingTest::tripInput()
{
    // Searched with its quotation marks, so a longer string that merely contains the word does not
    // count.
    QVERIFY(!GenericFillMapping::input(profile(), std::nullopt, false).contains(u"\"trip\""_s));

    Trip trip;
    trip.id = u"t1"_s;
    trip.name = u"Penang"_s;
    trip.arrivalDate = u"2027-02-01"_s;
    trip.travelMode = u"SEA"_s;
    trip.boardingCountry = u"THA"_s;
    trip.purpose = u"VISIT"_s;
    trip.accommodationType = u"FRIEND_FAMILY"_s;
    trip.province = u"Pulau Pinang"_s;
    trip.postcode = u"  "_s;
    const QJsonObject input
        = QJsonDocument::fromJson(GenericFillMapping::input(profile(), trip, false).toUtf8()).object();
    // keys() returns the names sorted, so the list below is alphabetical and not in the order the
    // trip was set up. The trip's id and name are set too, but must not turn up among the values.
    const QJsonObject tripInput = input.value(u"trip"_s).toObject();
    // Only what the trip has: a blank post code is none.
    QCOMPARE(tripInput.value(u"values"_s).toObject().keys(),
        QStringList({u"accommodationType"_s, u"arrivalDate"_s, u"boardingCountry"_s, u"province"_s,
            u"purpose"_s, u"travelMode"_s}));
    // A date is typed and not picked, so it has no choice. A province is free text, and its only
    // text is what the trip says.
    const QJsonObject choices = tripInput.value(u"choices"_s).toObject();
    QVERIFY(!choices.contains(u"arrivalDate"_s));
    QCOMPARE(strings(choices.value(u"province"_s).toObject().value(u"texts"_s).toArray()),
        QStringList {u"Pulau Pinang"_s});
    // The trip holds THA; a list keyed by two-letter codes needs TH as well.
    QVERIFY(strings(choices.value(u"boardingCountry"_s).toObject().value(u"codes"_s).toArray())
                .contains(u"TH"_s));
    QCOMPARE(
        tripInput.value(u"countries"_s).toObject().value(u"boardingCountry"_s).toObject().value(u"name"_s),
        QJsonValue(u"Thailand"_s));
    // The fixed words in the forms' four languages.
    const QStringList sea = strings(choices.value(u"travelMode"_s).toObject().value(u"texts"_s).toArray());
    for (const QString &word : {u"Sea"_s, u"Laut"_s, QString::fromUtf8("ทางเรือ"), QString::fromUtf8("海路")})
        QVERIFY2(sea.contains(word), qPrintable(word));
    // A fixed word such as the purpose is offered under its own code and no other.
    QCOMPARE(strings(choices.value(u"purpose"_s).toObject().value(u"codes"_s).toArray()),
        QStringList {u"VISIT"_s});
    QVERIFY(tripInput.value(u"words"_s).toObject().value(u"dependents"_s).toObject().contains(u"province"_s));
}

// The .moc include after this line brings in the meta-object code. It is needed because the
// Q_OBJECT class is declared in a source file, and without it the test would not link.
KELMOR_TEST_MAIN(GenericMappingTest)
#include "generic_mapping_test.moc"
