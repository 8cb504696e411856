/*
 * Checks how a PassportProfile becomes JSON and is read back, how its display text is put
 * together, and how its expiry date is judged against a given day. Apart from the one fixed check
 * of the written JSON, the tests run on tables: a _data method fills rows and the method of the
 * same name runs once per row. The rows for reading and rejecting start from a fresh copy of one
 * valid object and change it, so a failing row points at the changed member. Nothing is written to
 * disk; "stored" here means text held in memory.
 */
#include "features/profiles/passport_validity.h"
#include "features/profiles/profile.h"
#include "test_main.h"
#include "travellers.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

// Makes the type known to Qt's meta-type system, through which the test tables store and fetch a
// column of profiles.
Q_DECLARE_METATYPE(PassportProfile)

namespace {

// A valid stored object, as text, to be spoilt by the rows below.
QJsonObject validObject()
{
    // Holds just the nine members that fromJsonRejects_data treats as required; the optional ones
    // and phoneNumbers are left out. A new required member has to be added here too, or the
    // reading rows would start from an object that is rejected. The object is returned by value,
    // so a row may spoil its copy freely.
    return QJsonDocument::fromJson(
        R"({"id":"p-1","passportNo":"X1","issuingCountry":"THA","nationality":"THA",
        "givenName":"SOMCHAI","surname":"DEE","sex":"Male","dateOfBirthIso":"1985-07-30",
        "expiryDateIso":"2030-07-29"})"_ba)
        .object();
}

} // namespace

// Qt Test finds the tests as private slots. A slot ending in _data is not run as a test itself but
// fills the table for the slot without that ending.
class ProfileRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayName_data();
    void displayName();
    void toJsonWritesAllMembersInOrder();
    void roundTrip_data();
    void roundTrip();
    void fromJsonReads_data();
    void fromJsonReads();
    void fromJsonRejects_data();
    void fromJsonRejects();
    void validity_data();
    void validity();
};

void ProfileRecordTest::displayName_data()
{
    QTest::addColumn<QString>("passportNo");
    QTest::addColumn<QString>("givenName");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all parts") << u"X1"_s << u"ANNA"_s << u"MEIER"_s << u"X1 \u2022 ANNA MEIER"_s;
    // The pattern is number, blank, bullet, blank, given name, blank, surname. With no given name
    // the blank after the bullet and the one before the surname meet, so two blanks are expected,
    // not one.
    QTest::newRow("empty given name keeps both blanks")
        << u"X1"_s << u""_s << u"MEIER"_s << u"X1 \u2022  MEIER"_s;
    QTest::newRow("empty passport number") << u""_s << u"ANNA"_s << u"MEIER"_s << u" \u2022 ANNA MEIER"_s;
}

void ProfileRecordTest::displayName()
{
    QFETCH(QString, passportNo);
    QFETCH(QString, givenName);
    QFETCH(QString, surname);
    QFETCH(QString, expected);
    QCOMPARE(capturedProfile(passportNo, givenName, surname).displayName(), expected);
}

void ProfileRecordTest::toJsonWritesAllMembersInOrder()
{
    // A profile fresh from capture: empty id, optionals null, empty list — all seventeen present,
    // phoneCountryCode last.
    const PassportProfile p = capturedProfile(u"X1"_s);
    // Compared byte for byte, because the order is part of what is checked. QJsonObject keeps its
    // keys sorted, so a plain dump of toJson() would begin with "dateOfBirthIso" and not with
    // "id".
    QCOMPARE(p.toCompactJson(),
        R"({"id":"","passportNo":"X1","issuingCountry":"DEU","nationality":"DEU","givenName":"ANNA",)"
        R"("surname":"MEIER","middleName":null,"sex":"Female","dateOfBirthIso":"1990-04-12",)"
        R"("placeOfBirth":null,"placeOfIssue":null,"issueDateIso":null,"expiryDateIso":"2031-01-31",)"
        R"("phone":null,"phoneNumbers":[],"email":null,"phoneCountryCode":null})"_ba);
    PassportProfile withCode = p;
    withCode.phoneCountryCode = u"66"_s;
    // The closing brace in the expected ending proves that phoneCountryCode stays last when it has
    // a value too.
    QVERIFY(withCode.toCompactJson().endsWith(R"("email":null,"phoneCountryCode":"66"})"_ba));
    const QJsonObject json = p.toJson();
    // The count catches a surplus member, which the loop below would miss; the loop names the
    // member that is absent.
    QCOMPARE(json.size(), 17);
    for (const QString &member : PassportProfile::jsonMembers())
        QVERIFY2(json.contains(member), qPrintable(member));
}

void ProfileRecordTest::roundTrip_data()
{
    QTest::addColumn<PassportProfile>("profile");
    QTest::newRow("fresh from capture") << capturedProfile(u"X1"_s);
    PassportProfile every = fullProfile();
    every.phoneCountryCode = u"49"_s;
    QTest::newRow("every field") << every;
    PassportProfile emptyOptionals = capturedProfile(u"X2"_s);
    // An optional holding empty text differs from an unset one: it has to come back as "" and not
    // as null. The blank phone numbers must likewise be neither trimmed nor dropped.
    emptyOptionals.middleName = QString();
    emptyOptionals.email = QString();
    emptyOptionals.phoneNumbers = {QString(), u"  "_s};
    QTest::newRow("empty optionals and blank numbers stay as they are") << emptyOptionals;
    PassportProfile unicode = fullProfile();
    unicode.givenName = u"JOSÉ \"PEPE\" \u00e9\u4e2d"_s;
    unicode.placeOfBirth = u"S\u00e3o Paulo\\n"_s;
    QTest::newRow("quotes, backslashes and non-ASCII") << unicode;
}

void ProfileRecordTest::roundTrip()
{
    QFETCH(PassportProfile, profile);
    // First the way through the object alone, then below the way through the text, so a failure
    // shows which writer is at fault.
    QCOMPARE(PassportProfile::fromJson(profile.toJson()), profile);
    // The stored text, decoded again, gives the same record too.
    const QJsonDocument stored = QJsonDocument::fromJson(profile.toCompactJson());
    QVERIFY(stored.isObject());
    // Object comparison takes no account of member order, so this checks that toJson() and
    // toCompactJson() agree on content; the order is covered by toJsonWritesAllMembersInOrder.
    QCOMPARE(stored.object(), profile.toJson());
    QCOMPARE(PassportProfile::fromJson(stored.object()), profile);
}

void ProfileRecordTest::fromJsonReads_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QJsonValue>("value"); // undefined = member left out
    QTest::addColumn<PassportProfile>("expected");

    // The expected profiles are built from what fromJson itself makes of the untouched object. A
    // row expecting base therefore says that the change makes no difference; a row with a changed
    // copy says that only this field differs.
    PassportProfile base = PassportProfile::fromJson(validObject());
    QTest::newRow("phoneNumbers missing") << u"phoneNumbers"_s << QJsonValue(QJsonValue::Undefined) << base;
    QTest::newRow("phoneNumbers null") << u"phoneNumbers"_s << QJsonValue(QJsonValue::Null) << base;
    PassportProfile withNumbers = base;
    withNumbers.phoneNumbers = {u" 1 "_s, u""_s, u"2"_s};
    QTest::newRow("phoneNumbers kept as stored, in order")
        << u"phoneNumbers"_s << QJsonValue(QJsonArray {u" 1 "_s, u""_s, u"2"_s}) << withNumbers;
    QTest::newRow("email null") << u"email"_s << QJsonValue(QJsonValue::Null) << base;
    PassportProfile withEmail = base;
    withEmail.email = u"a@b.c"_s;
    QTest::newRow("email text") << u"email"_s << QJsonValue(u"a@b.c"_s) << withEmail;
    PassportProfile emptyMiddle = base;
    emptyMiddle.middleName = QString();
    QTest::newRow("middleName empty text is present") << u"middleName"_s << QJsonValue(u""_s) << emptyMiddle;
    QTest::newRow("phoneCountryCode missing, as older files have it")
        << u"phoneCountryCode"_s << QJsonValue(QJsonValue::Undefined) << base;
    QTest::newRow("phoneCountryCode null") << u"phoneCountryCode"_s << QJsonValue(QJsonValue::Null) << base;
    PassportProfile withCode = base;
    withCode.phoneCountryCode = u"66"_s;
    QTest::newRow("phoneCountryCode text") << u"phoneCountryCode"_s << QJsonValue(u"66"_s) << withCode;
    QTest::newRow("unknown member ignored") << u"nickname"_s << QJsonValue(42) << base;
    QTest::newRow("unknown null member ignored") << u"visaType"_s << QJsonValue(QJsonValue::Null) << base;
}

void ProfileRecordTest::fromJsonReads()
{
    QFETCH(QString, member);
    QFETCH(QJsonValue, value);
    QFETCH(PassportProfile, expected);
    QJsonObject json = validObject();
    // Undefined means absent, while null is a member that is there with the value null. For
    // phoneNumbers and phoneCountryCode the removal changes nothing, since validObject() has
    // neither, so these rows read the plain valid object.
    if (value.isUndefined())
        json.remove(member);
    else
        json.insert(member, value);
    QCOMPARE(PassportProfile::fromJson(json), expected);
}

void ProfileRecordTest::fromJsonRejects_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("member"); // the member the error must name

    // Nine members with three faults each give 27 rows. Unlike the optional members, these may be
    // neither missing nor null.
    const QStringList required {u"id"_s, u"passportNo"_s, u"issuingCountry"_s, u"nationality"_s,
        u"givenName"_s, u"surname"_s, u"sex"_s, u"dateOfBirthIso"_s, u"expiryDateIso"_s};
    for (const QString &member : required) {
        QJsonObject missing = validObject();
        missing.remove(member);
        // addRow builds the row name from a printf-style pattern, so a failure shows, for example,
        // "sex missing"; newRow takes a fixed name.
        QTest::addRow("%s missing", qPrintable(member)) << missing << member;
        QJsonObject null = validObject();
        null.insert(member, QJsonValue::Null);
        QTest::addRow("%s null", qPrintable(member)) << null << member;
        QJsonObject number = validObject();
        // A number must not be turned quietly into the text "7".
        number.insert(member, 7);
        QTest::addRow("%s number", qPrintable(member)) << number << member;
    }
    // Missing and null are legal for these members, so only a wrong type counts as a fault: seven
    // members with two faults each give 14 rows.
    const QStringList optional {u"middleName"_s, u"placeOfBirth"_s, u"placeOfIssue"_s, u"issueDateIso"_s,
        u"phone"_s, u"email"_s, u"phoneCountryCode"_s};
    for (const QString &member : optional) {
        QJsonObject wrong = validObject();
        wrong.insert(member, QJsonArray {u"x"_s});
        QTest::addRow("%s array", qPrintable(member)) << wrong << member;
        QJsonObject boolean = validObject();
        boolean.insert(member, false);
        QTest::addRow("%s boolean", qPrintable(member)) << boolean << member;
    }
    QJsonObject numberInList = validObject();
    // The good entry comes first, so looking at the first entry alone would not find the fault.
    numberInList.insert(u"phoneNumbers"_s, QJsonArray {u"081"_s, 1});
    QTest::newRow("phoneNumbers holds a number") << numberInList << u"phoneNumbers"_s;
    QJsonObject nullInList = validObject();
    // Null is accepted in place of the whole list, as fromJsonReads_data shows, but not as an
    // entry in it.
    nullInList.insert(u"phoneNumbers"_s, QJsonArray {QJsonValue::Null});
    QTest::newRow("phoneNumbers holds null") << nullInList << u"phoneNumbers"_s;
    QJsonObject textList = validObject();
    textList.insert(u"phoneNumbers"_s, u"081"_s);
    QTest::newRow("phoneNumbers is a text") << textList << u"phoneNumbers"_s;
    QJsonObject objectList = validObject();
    objectList.insert(u"phoneNumbers"_s, QJsonObject {{u"0"_s, u"081"_s}});
    QTest::newRow("phoneNumbers is an object") << objectList << u"phoneNumbers"_s;

    // Several faults: the first in member order is the one reported.
    QJsonObject several = validObject();
    // Member order is the order in which toCompactJson() writes: middleName, sex, expiryDateIso,
    // email. The faults are put in differently, and email would come first by alphabet, so neither
    // of those orders gives the expected answer. An optional member also wins here over two
    // required ones, so required members must not be checked in a pass of their own.
    several.remove(u"expiryDateIso"_s);
    several.insert(u"email"_s, 1);
    several.insert(u"sex"_s, QJsonValue::Null);
    several.insert(u"middleName"_s, 3);
    QTest::newRow("first in member order wins") << several << u"middleName"_s;
    QTest::newRow("empty object") << QJsonObject() << u"id"_s;
}

void ProfileRecordTest::fromJsonRejects()
{
    QFETCH(QJsonObject, json);
    QFETCH(QString, member);
    try {
        PassportProfile::fromJson(json);
        // Reached only if fromJson did not throw. Only ProfileFormatError is caught below, so an
        // exception of an unrelated type does not count as a proper rejection.
        QFAIL("fromJson accepted an object that is not a profile");
    } catch (const ProfileFormatError &e) {
        const QString message = QString::fromStdString(e.what());
        // The quotes are part of the search: without them "phone" would also be found in a message
        // about "phoneNumbers".
        QVERIFY2(message.contains(u'"' + member + u'"'), qPrintable(message));
    }
}

KELMOR_TEST_MAIN(ProfileRecordTest)
// Many countries turn away a passport with less than six months left: six months to the day are
// enough, one day less is not; the expiry day itself is still valid.
void ProfileRecordTest::validity_data()
{
    // The dates in the rows are chosen around 2027-01-03, the day that validity() passes as today.
    // Moving that day means moving the rows near the limits as well.
    QTest::addColumn<QString>("expiry");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("warning");
    using State = PassportValidity::State;
    QTest::newRow("years left") << u"2031-01-31"_s << int(State::Valid) << QString();
    // Six months after 2027-01-03 is 2027-07-03, which is the first expiry date that still counts
    // as Valid.
    QTest::newRow("exactly six months") << u"2027-07-03"_s << int(State::Valid) << QString();
    QTest::newRow("six months less a day")
        << u"2027-07-02"_s << int(State::ExpiresSoon)
        << u"Passport expires 2027-07-02: many countries need six months"_s;
    QTest::newRow("expires today") << u"2027-01-03"_s << int(State::ExpiresSoon)
                                   << u"Passport expires 2027-01-03: many countries need six months"_s;
    QTest::newRow("expired yesterday")
        << u"2027-01-02"_s << int(State::Expired) << u"Passport expired 2027-01-02"_s;
    QTest::newRow("expired long ago")
        << u"2012-03-01"_s << int(State::Expired) << u"Passport expired 2012-03-01"_s;
    QTest::newRow("no date") << QString() << int(State::Unknown) << QString();
    // February 2027 has 28 days, so this text has the right form but names no day. It is treated
    // like an empty date: Unknown, and without a warning.
    QTest::newRow("not a date") << u"2027-02-30"_s << int(State::Unknown) << QString();
}

void ProfileRecordTest::validity()
{
    QFETCH(QString, expiry);
    QFETCH(int, state);
    QFETCH(QString, warning);
    PassportProfile p = fullProfile();
    p.expiryDateIso = expiry;
    // A fixed day keeps the results the same whenever the test is run.
    const QDate today(2027, 1, 3);
    QCOMPARE(int(PassportValidity::of(p, today)), state);
    QCOMPARE(PassportValidity::warning(p, today), warning);
    // Only the presence of the badge is checked, not its words: it must appear exactly when there
    // is a warning.
    QCOMPARE(PassportValidity::badge(p, today).isEmpty(), warning.isEmpty());
}

#include "profile_record_test.moc"
