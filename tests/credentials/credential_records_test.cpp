// The saved-login record's JSON forms and the login-page test.

#include "test_main.h"

#include "features/logins/credential_store.h"
#include "features/logins/saved_logins.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

// Checks the saved-login record by itself, with no store or browser involved: parsing from JSON,
// writing to JSON, the key it is stored under, and the two tests that decide whether a page gets
// filled. Most checks are tables: Qt Test runs the slot ending in _data first, then calls the slot
// of the same name once per row, and QFETCH picks up the columns by name and type. A new case is
// therefore usually just a new row.
class CredentialRecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromJson_data();
    void fromJson();
    void toJsonHoldsUserNameThenHostAndNoPassword_data();
    void toJsonHoldsUserNameThenHostAndNoPassword();
    void key();
    void looksLikeLoginPage_data();
    void looksLikeLoginPage();
    void filledOnlyOnItsOrigin_data();
    void filledOnlyOnItsOrigin();
};

// The accepted rows come first, then the refused ones. A refused row leaves the three text columns
// empty, and fromJson() returns before comparing them.
void CredentialRecordsTest::fromJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("host");

    QTest::newRow("texts") << R"({"username":"alice","password":"s3cret","host":"login.example.com"})"_ba
                           << true << u"alice"_s << u"s3cret"_s << u"login.example.com"_s;
    QTest::newRow("member order does not matter")
        << R"({"host":"h","password":"p","username":"u"})"_ba << true << u"u"_s << u"p"_s << u"h"_s;
    // Numbers come back as their shortest text: 42 gives "42" and 1.5 gives "1.5", so a login
    // stored unquoted still loads.
    QTest::newRow("number as text") << R"({"username":42,"password":1.5,"host":"h"})"_ba << true << u"42"_s
                                    << u"1.5"_s << u"h"_s;
    QTest::newRow("boolean as text") << R"({"username":"u","password":false,"host":"h"})"_ba << true << u"u"_s
                                     << u"false"_s << u"h"_s;
    // Nested values are kept as compact JSON text, without added blanks.
    QTest::newRow("object and array as their JSON text")
        << R"({"username":{"a":1},"password":[1,"x"],"host":"h"})"_ba << true << uR"({"a":1})"_s
        << uR"([1,"x"])"_s << u"h"_s;
    // Guards against a truth-like test for emptiness: both the text "0" and the number 0 must
    // count as a present value.
    QTest::newRow("zero is not empty")
        << R"({"username":"0","password":0,"host":"h"})"_ba << true << u"0"_s << u"0"_s << u"h"_s;
    QTest::newRow("blank is not empty")
        << R"({"username":" ","password":"p","host":"h"})"_ba << true << u" "_s << u"p"_s << u"h"_s;
    QTest::newRow("extra members ignored") << R"({"username":"u","password":"p","host":"h","note":"x"})"_ba
                                           << true << u"u"_s << u"p"_s << u"h"_s;

    QTest::newRow("user name missing")
        << R"({"password":"p","host":"h"})"_ba << false << QString() << QString() << QString();
    // A null counts as missing and must not turn into the text "null", unlike false above, which
    // does become "false".
    QTest::newRow("password null") << R"({"username":"u","password":null,"host":"h"})"_ba << false
                                   << QString() << QString() << QString();
    QTest::newRow("password missing")
        << R"({"username":"u","host":"h"})"_ba << false << QString() << QString() << QString();
    QTest::newRow("host empty") << R"({"username":"u","password":"p","host":""})"_ba << false << QString()
                                << QString() << QString();
    QTest::newRow("empty object") << "{}"_ba << false << QString() << QString() << QString();
}

void CredentialRecordsTest::fromJson()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, valid);
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QString, host);

    // object() gives an empty object when the document holds none, so fromJson() is always handed
    // an object.
    const std::optional<SavedCredential> credential
        = SavedCredential::fromJson(QJsonDocument::fromJson(json).object());
    QCOMPARE(credential.has_value(), valid);
    if (!valid)
        return;
    QCOMPARE(credential->username, username);
    QCOMPARE(credential->password, password);
    QCOMPARE(credential->host, host);
}

void CredentialRecordsTest::toJsonHoldsUserNameThenHostAndNoPassword_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("expected");

    // The expected text has username before host. QJsonObject sorts its members by name, which
    // would put host first, so the order here is part of what is tested.
    QTest::newRow("plain") << u"alice"_s << uR"({"username":"alice","host":"login.example.com"})"_s;
    QTest::newRow("quotes and backslashes")
        << uR"(a"b\c)"_s << uR"({"username":"a\"b\\c","host":"login.example.com"})"_s;
    // In the raw literal the \n is a backslash and an n, the JSON escape, while the input holds a
    // real line break. The ü stays as it is.
    QTest::newRow("line break and non-ASCII")
        << u"jürgen\nx"_s << uR"({"username":"jürgen\nx","host":"login.example.com"})"_s;
}

void CredentialRecordsTest::toJsonHoldsUserNameThenHostAndNoPassword()
{
    QFETCH(QString, username);
    QFETCH(QString, expected);

    // Origin and secretKey stay empty here, and the expected texts show that neither then appears
    // in the JSON.
    const SavedCredential credential {username, u"top-secret"_s, u"login.example.com"_s};
    const QString json = credential.toJson();
    QCOMPARE(json, expected);
    QVERIFY(!json.contains(u"top-secret"_s));
    // And it reads back to the same record once the password is supplied.
    QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
    // Without this the object would be refused, as in the "password missing" row.
    object.insert(u"password"_s, credential.password);
    QCOMPARE(SavedCredential::fromJson(object), std::optional<SavedCredential>(credential));
}

void CredentialRecordsTest::key()
{
    // Existing entries are found by this exact text, so changing its shape would orphan them.
    QCOMPARE(ProfileCredentialStore::key(u"6f1c2a"_s, u"login.example.com"_s),
        u"creds::6f1c2a::login.example.com"_s);
}

void CredentialRecordsTest::looksLikeLoginPage_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("expected");

    QTest::newRow("path, upper case") << u"https://example.com/Account/LOGIN"_s << true;
    // The match is a plain substring: "bloginfo" contains "login" after its first letter.
    QTest::newRow("inside a longer word") << u"https://example.com/bloginfo"_s << true;
    // From here the rows show that the word must be in the path. Host, query and fragment do not
    // count.
    QTest::newRow("host only") << u"https://login.example.com/"_s << false;
    QTest::newRow("query only") << u"https://example.com/account?next=login"_s << false;
    QTest::newRow("search for it") << u"https://example.com/search?q=blogin"_s << false;
    QTest::newRow("fragment only") << u"http://example.com:8081/profile#login"_s << false;
    QTest::newRow("signin") << u"https://accounts.example.com/SignIn?x=1"_s << true;
    QTest::newRow("hyphen breaks the word") << u"https://example.com/log-in"_s << false;
    QTest::newRow("blank breaks the word") << u"https://example.com/sign%20in"_s << false;
    QTest::newRow("no such word") << u"https://example.com/account"_s << false;
    QTest::newRow("user info is not part of the address text") << u"https://login@example.com/"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void CredentialRecordsTest::looksLikeLoginPage()
{
    QFETCH(QString, address);
    QFETCH(bool, expected);
    QCOMPARE(SavedLogins::looksLikeLoginPage(QUrl(address)), expected);
}

void CredentialRecordsTest::filledOnlyOnItsOrigin_data()
{
    QTest::addColumn<QString>("origin"); // as saved; empty for an entry from before origins
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("fill");
    const QString https = u"https://login.example.com:443"_s;
    // The saved origin spells out port 443, so a page address with or without it must compare
    // equal.
    QTest::newRow("same origin, default port written out")
        << https << u"https://login.example.com:443/login"_s << true;
    QTest::newRow("same origin, host in capitals") << https << u"https://LOGIN.example.com/login"_s << true;
    QTest::newRow("https login into http") << https << u"http://login.example.com/login"_s << false;
    QTest::newRow("other port") << https << u"https://login.example.com:8443/login"_s << false;
    QTest::newRow("sub-domain") << https << u"https://a.login.example.com/login"_s << false;
    QTest::newRow("http login on its own page")
        << u"http://login.example.com:8080"_s << u"http://login.example.com:8080/signin"_s << true;
    // With no origin saved, the entry is treated as an https login: filled over https, refused
    // over http.
    QTest::newRow("older entry over https") << QString() << u"https://login.example.com/login"_s << true;
    QTest::newRow("older entry over http") << QString() << u"http://login.example.com/login"_s << false;
}

void CredentialRecordsTest::filledOnlyOnItsOrigin()
{
    QFETCH(QString, origin);
    QFETCH(QString, page);
    QFETCH(bool, fill);
    // The host matches in the record throughout, so the outcome rests on origin and page.
    const SavedCredential saved {u"u"_s, u"p"_s, u"login.example.com"_s, origin};
    QCOMPARE(SavedLogins::mayFill(saved, QUrl(page)), fill);
}

// The class is declared in a source file, so its generated moc code has to be included here, after
// the declaration.
KELMOR_TEST_MAIN(CredentialRecordsTest)
#include "credential_records_test.moc"
