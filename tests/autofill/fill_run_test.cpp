// A run of the fill is bounded: it stops when the traveller cancels it (Escape, or Autofill
// pressed again), when its time limit passes and when the page raises a dialog of its own, keeps
// what it filled and says so; a form asking for passport details by the thousand is refused. In
// the real web engine, through the program's own button and shortcut, on a traveller form whose
// validation costs the page time on every keystroke and that can ask the traveller something
// halfway (tests/fixtures/pages/etravel.example.gov).

#include "test_main.h"

#include "browser_harness.h"
#include "features/autofill/form_autofill.h"
#include "features/browser/profile_bar.h"
#include "features/profiles/profile_repository.h"
#include "features/profiles/profiles_controller.h"
#include "large_form.h"
#include "ui/ui_task.h"

#include <QInputDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kHost = u"etravel.example.gov"_s;
const QString kMessage = u"Your session ends in 5 minutes. Save your application now."_s;

PassportProfile traveller()
{
    PassportProfile p;
    p.id = u"p-zhang"_s;
    p.passportNo = u"EJ4821937"_s;
    p.issuingCountry = u"CHN"_s;
    p.nationality = u"CHN"_s;
    p.surname = u"ZHANG"_s;
    p.givenName = u"WEI"_s;
    p.sex = u"Female"_s;
    p.dateOfBirthIso = u"1990-05-07"_s;
    p.placeOfBirth = u"SHANGHAI"_s;
    p.placeOfIssue = u"BEIJING"_s;
    p.issueDateIso = u"2021-03-15"_s;
    p.expiryDateIso = u"2031-03-14"_s;
    p.email = u"zhang.wei@example.cn"_s;
    return p;
}

// What the form must receive from traveller(), field by field.
const QJsonObject &expectedValues()
{
    static const QJsonObject values {{u"surname"_s, u"ZHANG"_s}, {u"given"_s, u"WEI"_s},
        {u"passNo"_s, u"EJ4821937"_s}, {u"dob"_s, u"07/05/1990"_s}, {u"pob"_s, u"SHANGHAI"_s},
        {u"issued"_s, u"15/03/2021"_s}, {u"expires"_s, u"14/03/2031"_s}, {u"authority"_s, u"BEIJING"_s},
        {u"email"_s, u"zhang.wei@example.cn"_s}, {u"email2"_s, u"zhang.wei@example.cn"_s}};
    return values;
}

} // namespace

class FillRunTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void pageDialogEndsTheRun_data();
    void pageDialogEndsTheRun();
    void warnsOfAPassportThatExpiresSoon();
    void cancelReachesAFrameOfAnotherSite();
    void cancels_data();
    void cancels();
    void stopsAtTheTimeLimit();
    void refusesAFormOfThousandsOfPassportFields();

private:
    FormAutofill &autofill() { return m_harness->context().formAutofill(); }
    QPushButton *autofillButton()
    {
        return m_harness->screen().findChild<QPushButton *>(u"autofillButton"_s);
    }
    void open(const QString &url);
    QJsonObject pageState();
    // The fields that hold exactly what the traveller's passport gives them.
    int fieldsRight(const QJsonObject &values) const;
    // The fields that hold part of it: a stopped run leaves none half typed.
    QStringList halfTyped(const QJsonObject &values) const;
    // Starts a run as the program's own code does, and waits for its end.
    bool runAutoFill();
    bool waitForEnd()
    {
        return QTest::qWaitFor([&] { return !autofill().isRunning(); }, 60000);
    }
    // Whether no filling script is left running in the page.
    bool scriptsEnded();
    // Waits for the summary of a run; on failure, says which ones came.
    void expectSummary(const QString &text);
    // The count of a summary "<prefix><n> filled"; -1 when none came.
    int filledIn(const QString &prefix);

    std::unique_ptr<BrowserHarness> m_harness;
    // Answers the dialogs the page raises as a traveller would, and notes what they said. A timer,
    // since a dialog runs its own event loop.
    QTimer m_dialogAnswerer;
    QStringList m_dialogs;
    // What the runs said, as they said it (the toasts show them one after another).
    QStringList m_summaries;
};

void FillRunTest::initTestCase()
{
    m_harness = std::make_unique<BrowserHarness>([](PreferencesStore &store) {
        waitForTask(store.setStringList(
            SharedPrefsProfileRepository::storageKey, {QString::fromUtf8(traveller().toCompactJson())}));
    });
    QVERIFY(m_harness->waitForWebView());
    // Keys go where a person's would: to the focus of the active window.
    QWidget *window = m_harness->screen().window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    m_harness->context().activeProfileId().set(traveller().id);
    QVERIFY(QTest::qWaitFor([&] { return autofillButton()->isEnabled(); }, 5000));
    connect(&m_dialogAnswerer, &QTimer::timeout, this, [this] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            m_dialogs << box->text();
            box->accept();
        } else if (auto *input = qobject_cast<QInputDialog *>(modal)) {
            m_dialogs << input->labelText();
            input->accept();
        }
    });
    m_dialogAnswerer.start(20);
    connect(&autofill(), &FormAutofill::messageQueued, this,
        [this](const QString &text) { m_summaries << text; });
}

void FillRunTest::init()
{
    // A dialog that closed leaves the offscreen window inactive, which no window manager does.
    QWidget *window = m_harness->screen().window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    m_dialogs.clear();
    m_summaries.clear();
    autofill().setTimeLimit(FormAutofill::kDefaultTimeLimit);
}

void FillRunTest::cleanup()
{
    // A failed test must not leave a run behind for the next one.
    autofill().cancel();
    (void)waitForEnd();
}

void FillRunTest::cleanupTestCase()
{
    m_dialogAnswerer.stop();
    m_harness.reset();
}

void FillRunTest::open(const QString &url)
{
    QVERIFY2(m_harness->navigate(url), qPrintable(u"The page did not load: "_s + url));
    QVERIFY(QTest::qWaitFor([&] { return !pageState().isEmpty(); }, 5000));
}

QJsonObject FillRunTest::pageState()
{
    const QJsonValue text = m_harness->evaluate(u"(() => { const s = document.getElementById('state');"
                                                " return s ? s.textContent : ''; })()"_s);
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

int FillRunTest::fieldsRight(const QJsonObject &values) const
{
    int right = 0;
    for (auto it = expectedValues().constBegin(); it != expectedValues().constEnd(); ++it)
        right += values.value(it.key()) == it.value();
    return right;
}

QStringList FillRunTest::halfTyped(const QJsonObject &values) const
{
    QStringList half;
    for (auto it = expectedValues().constBegin(); it != expectedValues().constEnd(); ++it) {
        const QString value = values.value(it.key()).toString();
        if (!value.isEmpty() && value != it.value().toString())
            half << it.key() + u'=' + value;
    }
    return half;
}

bool FillRunTest::runAutoFill()
{
    runFromUi(autofill().autoFill(m_harness->screen().webView(), traveller(), std::nullopt,
                  m_harness->screen().currentUrl(), &m_harness->screen()),
        &m_harness->screen());
    return waitForEnd();
}

void FillRunTest::expectSummary(const QString &text)
{
    QVERIFY2(QTest::qWaitFor([&] { return m_summaries.contains(text); }, 15000),
        qPrintable(u"Not said: "_s + text + u"\nSaid: "_s + m_summaries.join(u" | "_s)));
}

int FillRunTest::filledIn(const QString &prefix)
{
    int count = -1;
    (void)QTest::qWaitFor(
        [&] {
            for (const QString &toast : std::as_const(m_summaries)) {
                if (toast.startsWith(prefix) && toast.endsWith(u" filled"_s)) {
                    bool number = false;
                    count = toast.mid(prefix.size()).chopped(7).toInt(&number);
                    return number;
                }
            }
            return false;
        },
        15000);
    if (count < 0)
        qWarning().noquote() << "No summary" << prefix << "among" << m_summaries.join(u" | "_s);
    return count;
}

bool FillRunTest::scriptsEnded()
{
    return QTest::qWaitFor(
        [&] {
            return m_harness->evaluate(u"Object.keys(window.__kelmorFillRuns || {}).length === 0"_s).toBool();
        },
        10000);
}

void FillRunTest::pageDialogEndsTheRun_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("alert") << u"alert"_s;
    QTest::newRow("confirm") << u"confirm"_s;
    QTest::newRow("prompt") << u"prompt"_s;
}

void FillRunTest::pageDialogEndsTheRun()
{
    QFETCH(QString, dialog);
    open(u"http://%1/apply/traveller.html?dialog=%2&at=3"_s.arg(kHost, dialog));
    QVERIFY(runAutoFill());
    // The traveller saw the page's question, as the browser shows it, and the fill went no further.
    QCOMPARE(m_dialogs, QStringList({kMessage}));
    QVERIFY(scriptsEnded());
    const QJsonObject state = pageState();
    QCOMPARE(state.value(u"raised"_s).toInt(), 1);
    const QJsonObject values = state.value(u"values"_s).toObject();
    QVERIFY(values.value(u"email2"_s).toString().isEmpty());
    // What the summary counts the page holds; the field in hand when the run stopped may be
    // complete without being counted.
    const int filled = filledIn(u"Autofill %1: the page interrupted the fill · "_s.arg(kHost));
    QVERIFY(filled >= 0 && filled <= 3);
    QVERIFY2(fieldsRight(values) - filled <= 1 && fieldsRight(values) >= filled,
        qPrintable(QString::number(filled)));

    // The next run is a run like any other.
    QVERIFY(runAutoFill());
    expectSummary(u"Autofill %1: 10 filled"_s.arg(kHost));
    QCOMPARE(pageState().value(u"values"_s).toObject(), expectedValues());
    QVERIFY(!m_harness->toasts().contains(u"Autofill is already running"_s));
    QCOMPARE(m_dialogs.size(), 1);
}

// A passport that will not pass many borders is filled all the same, and the summary says so.
void FillRunTest::warnsOfAPassportThatExpiresSoon()
{
    open(u"http://%1/apply/traveller.html"_s.arg(kHost));
    PassportProfile soon = traveller();
    const QDate expiry = QDate::currentDate().addMonths(2);
    soon.expiryDateIso = expiry.toString(Qt::ISODate);
    runFromUi(autofill().autoFill(m_harness->screen().webView(), soon, std::nullopt,
                  m_harness->screen().currentUrl(), &m_harness->screen()),
        &m_harness->screen());
    QVERIFY(waitForEnd());
    expectSummary(u"Autofill %1: 10 filled"_s.arg(kHost));
    expectSummary(u"Passport expires %1: many countries need six months"_s.arg(soon.expiryDateIso));
    QCOMPARE(pageState().value(u"values"_s).toObject().value(u"expires"_s).toString(),
        expiry.toString(u"dd/MM/yyyy"_s));
}

// A run that is cancelled while a form in a frame of another site is being filled ends there too:
// the frame's form receives nothing more.
void FillRunTest::cancelReachesAFrameOfAnotherSite()
{
    open(u"http://portal.example.org/frame.html"_s);
    QPushButton *button = autofillButton();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(autofill().isRunning());
    QVERIFY(QTest::qWaitFor(
        [&] { return !pageState().value(u"values"_s).toObject().value(u"given"_s).toString().isEmpty(); },
        30000));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(waitForEnd());
    // The frame's fill stops at its next pause; what it holds then stays as it is.
    QTest::qWait(500);
    const QJsonObject values = pageState().value(u"values"_s).toObject();
    QVERIFY2(values.value(u"email2"_s).toString().isEmpty(), qPrintable(QJsonDocument(values).toJson()));
    QTest::qWait(1500);
    QCOMPARE(pageState().value(u"values"_s).toObject(), values);
    QCOMPARE(halfTyped(values), QStringList());
}

void FillRunTest::cancels_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Escape") << true;
    QTest::newRow("Autofill pressed again") << false;
}

void FillRunTest::cancels()
{
    QFETCH(bool, byEscape);
    open(u"http://%1/apply/traveller.html?busy=60"_s.arg(kHost));
    QPushButton *button = autofillButton();
    // Escape is pressed while the page has the keyboard; the button is clicked as a person does.
    QWidget *focus = nullptr;
    if (byEscape) {
        m_harness->screen().webView()->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }, 5000));
        focus = QApplication::focusWidget();
        QVERIFY(m_harness->screen().isAncestorOf(focus));
        button->click();
    } else {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QVERIFY(autofill().isRunning());
    // The button says that a run is going on, and that pressing it stops the run.
    QCOMPARE(button->accessibleName(), u"Stop autofill"_s);
    QVERIFY(button->text().contains(u"Stop autofill"_s));
    QVERIFY(button->isEnabled());
    // Stopped once the second field is under way: the first is filled and counted.
    QVERIFY(QTest::qWaitFor(
        [&] { return !pageState().value(u"values"_s).toObject().value(u"given"_s).toString().isEmpty(); },
        20000));

    if (byEscape)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(waitForEnd());
    QVERIFY(scriptsEnded());
    const QJsonObject values = pageState().value(u"values"_s).toObject();
    QVERIFY(values.value(u"email2"_s).toString().isEmpty());
    const int filled = filledIn(u"Autofill %1: cancelled · "_s.arg(kHost));
    QVERIFY(filled >= 1);
    QVERIFY(fieldsRight(values) == filled || fieldsRight(values) == filled + 1);
    QCOMPARE(halfTyped(values), QStringList());
    // The page receives nothing more; the button is itself again and the keyboard is where it was.
    QCOMPARE(pageState().value(u"values"_s).toObject(), values);
    QCOMPARE(button->accessibleName(), u"Autofill"_s);
    QCOMPARE(QApplication::focusWidget(), byEscape ? focus : button);
}

void FillRunTest::stopsAtTheTimeLimit()
{
    open(u"http://%1/apply/traveller.html?busy=60"_s.arg(kHost));
    autofill().setTimeLimit(1500ms);
    QVERIFY(runAutoFill());
    QVERIFY(scriptsEnded());
    const QJsonObject values = pageState().value(u"values"_s).toObject();
    QVERIFY(values.value(u"email2"_s).toString().isEmpty());
    const int filled = filledIn(u"Autofill %1: stopped at the 1.5 s time limit · "_s.arg(kHost));
    QVERIFY(filled >= 0);
    QVERIFY(fieldsRight(values) == filled || fieldsRight(values) == filled + 1);
    QCOMPARE(halfTyped(values), QStringList());
    QCOMPARE(pageState().value(u"values"_s).toObject(), values);
}

void FillRunTest::refusesAFormOfThousandsOfPassportFields()
{
    const QByteArray page = largeForm(1000, true);
    TestServer::instance().route(u"/long.html"_s, [page](const TestServer::Request &) {
        TestServer::Response r;
        r.body = page;
        return r;
    });
    open(u"http://forms.example.org/long.html"_s);
    QVERIFY(runAutoFill());
    expectSummary(u"Autofill forms.example.org: not filled. 1000 fields ask for passport details,"
                  " far more than a traveller's form has; fill this page by hand"_s);
    QCOMPARE(pageState().value(u"filled"_s).toInt(), 0);
}

KELMOR_TEST_MAIN(FillRunTest)
#include "fill_run_test.moc"
