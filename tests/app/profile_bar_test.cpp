#include "browser_harness.h"
#include "features/profiles/profile_repository.h"
#include "features/profiles/profiles_controller.h"
#include "platform/blocking_wait.h"
#include "test_main.h"

#include <QComboBox>
#include <QPushButton>

namespace {

PassportProfile profile(const QString &id, const QString &passportNo, const QString &givenName)
{
    PassportProfile p;
    p.id = id;
    p.passportNo = passportNo;
    p.issuingCountry = QStringLiteral("CHN");
    p.nationality = QStringLiteral("CHN");
    p.givenName = givenName;
    p.surname = QStringLiteral("LI");
    p.sex = QStringLiteral("Female");
    p.dateOfBirthIso = QStringLiteral("1990-05-07");
    p.expiryDateIso = QStringLiteral("2031-01-31");
    return p;
}

void seed(PreferencesStore &store, const QList<PassportProfile> &profiles)
{
    QStringList texts;
    for (const PassportProfile &p : profiles)
        texts << QString::fromUtf8(p.toCompactJson());
    waitForTask(store.setStringList(SharedPrefsProfileRepository::storageKey, texts));
}

const PassportProfile kMei
    = profile(QStringLiteral("id-mei"), QStringLiteral("E12345678"), QStringLiteral("MEI"));
const PassportProfile kWei
    = profile(QStringLiteral("id-wei"), QStringLiteral("E87654321"), QStringLiteral("WEI"));

} // namespace

class ProfileBarTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsStoredProfilesWithTheFirstActive()
    {
        BrowserHarness h([](PreferencesStore &store) { seed(store, {kMei, kWei}); });
        auto *picker = h.screen().findChild<QComboBox *>(QStringLiteral("profilePicker"));
        QVERIFY(QTest::qWaitFor([&] { return picker->isVisible(); }));
        QCOMPARE(picker->count(), 2);
        QCOMPARE(picker->itemText(0), QStringLiteral("E12345678 • MEI LI"));
        QCOMPARE(picker->currentIndex(), 0);
        QVERIFY(h.screen().findChild<QPushButton *>(QStringLiteral("autofillButton"))->isEnabled());

        // An active id that names no profile: nothing selected, no autofill.
        h.context().activeProfileId().set(QStringLiteral("gone"));
        QCOMPARE(picker->currentIndex(), -1);
        QVERIFY(!h.screen().findChild<QPushButton *>(QStringLiteral("autofillButton"))->isEnabled());

        // A profile added elsewhere redraws the picker.
        waitForTask(h.context().profiles().add(
            profile(QString(), QStringLiteral("G11111111"), QStringLiteral("NEW"))));
        QCOMPARE(picker->count(), 3);
    }

    void switchingProfile()
    {
        BrowserHarness h([](PreferencesStore &store) { seed(store, {kMei, kWei}); });
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/index.html")));
        // The profile that is already active: no restore, no reload, no toast.
        waitForTask(h.screen().switchProfile(kMei.id));
        QVERIFY(!h.toasts().contains(QStringLiteral("Switched profile")));

        int reloads = 0;
        connect(h.screen().webView(), &WebView::loadStopped, this, [&] { ++reloads; });
        auto *picker = h.screen().findChild<QComboBox *>(QStringLiteral("profilePicker"));
        picker->setCurrentIndex(1);
        Q_EMIT picker->activated(1);
        QCOMPARE(h.context().activeProfileId().value(), kWei.id);
        QVERIFY(h.waitForToast(QStringLiteral("Switched profile")));
        QVERIFY(QTest::qWaitFor([&] { return reloads >= 1; }));
        QCOMPARE(picker->currentIndex(), 1);
    }

    void noProfiles()
    {
        BrowserHarness h;
        QVERIFY(h.waitForWebView());
        QVERIFY(!h.context().activeProfileId().value());
        QVERIFY(h.screen().findChild<QComboBox *>(QStringLiteral("profilePicker"))->isHidden());
        QVERIFY(!h.screen().findChild<QPushButton *>(QStringLiteral("autofillButton"))->isEnabled());
    }
};

KELMOR_TEST_MAIN(ProfileBarTest)
#include "profile_bar_test.moc"
