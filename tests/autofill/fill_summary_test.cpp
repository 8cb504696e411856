// The summary of a run stays in a bar above the page: how many fields were filled, each field left
// for the traveller as a link that takes the page to it with the keyboard there, and the passport's
// validity. It goes when the traveller closes it, when the next run begins and when the page it is
// about goes (another document, or a single-page form's next step), not for a jump within the
// page. In the real web engine, on a traveller form that leaves a list without the traveller's
// nationality, a radio group and a field far down the page (tests/fixtures/pages/
// apply.travel-visa.example), whose own scripts fake the program's note of those fields.

#include "test_main.h"

#include "browser_harness.h"
#include "features/autofill/form_autofill.h"
#include "features/browser/fill_summary_bar.h"
#include "features/profiles/profile_repository.h"
#include "features/profiles/profiles_controller.h"
#include "page_input.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kHost = u"apply.travel-visa.example"_s;
const QString kForm = u"http://apply.travel-visa.example/traveller/details.html"_s;
const QString kFramed = u"http://apply.evisa.example/partner.html"_s;
const QString kSameSiteFrame = u"http://cova.mfa.gov.cn/apply/index.html"_s;

// A passport that runs out in three months: many borders want six.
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
    p.expiryDateIso = QDate::currentDate().addMonths(3).toString(Qt::ISODate);
    return p;
}

QStringList textsOf(const QList<QToolButton *> &links)
{
    QStringList texts;
    for (const QToolButton *link : links)
        texts << link->text();
    return texts;
}

} // namespace

class FillSummaryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void barShowsWhatWasFilledAndWhatIsLeft();
    void aLinkTakesTheKeyboardToItsField_data();
    void aLinkTakesTheKeyboardToItsField();
    void aLinkReachesAFieldInAFrameOfAnotherSite();
    void barGoesWithThePage_data();
    void barGoesWithThePage();
    void manyFieldsWrapAndWaitBehindALink();
    void fieldNamesFromThePageStayText();
    void followUpAction();

private:
    BrowserScreen &screen() { return m_harness->screen(); }
    FillSummaryBar &bar() { return screen().summaryBar(); }
    WebView &view() { return *screen().webView(); }
    void open(const QString &url);
    // Presses Autofill and waits for the run's summary in the bar.
    void fillAndWaitForSummary();
    QToolButton *link(const QString &name);
    QJsonValue page(const QString &script) { return m_harness->evaluate(script); }
    QString focusedField();
    // Tab goes from the toolbar through the bar's links and its close button into the page.
    void expectTabOrder();
    // Waits until every page event so far has been answered: the page's answers come in order.
    void settle() { (void)page(u"1"_s); }

    std::unique_ptr<BrowserHarness> m_harness;
};

void FillSummaryTest::initTestCase()
{
    m_harness = std::make_unique<BrowserHarness>([](PreferencesStore &store) {
        waitForTask(store.setStringList(
            SharedPrefsProfileRepository::storageKey, {QString::fromUtf8(traveller().toCompactJson())}));
    });
    QVERIFY(m_harness->waitForWebView());
    m_harness->context().activeProfileId().set(traveller().id);
    QVERIFY(QTest::qWaitFor(
        [&] { return screen().findChild<QPushButton *>(u"autofillButton"_s)->isEnabled(); }, 5000));
}

void FillSummaryTest::init()
{
    // Keys go where a person's would: to the focus of the active window.
    QWidget *window = screen().window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void FillSummaryTest::cleanupTestCase()
{
    m_harness.reset();
}

void FillSummaryTest::open(const QString &url)
{
    QVERIFY2(m_harness->navigate(url), qPrintable(u"The page did not load: "_s + url));
    // The summary of the page before has gone with it.
    settle();
    QVERIFY(!bar().hasSummary());
}

void FillSummaryTest::fillAndWaitForSummary()
{
    QSignalSpy summarized(&m_harness->context().formAutofill(), &FormAutofill::summarized);
    screen().findChild<QPushButton *>(u"autofillButton"_s)->click();
    const bool came = summarized.wait(60000);
    if (!came)
        qWarning().noquote() << "Toasts:" << m_harness->toasts().join(u" | "_s);
    QVERIFY(came);
    QVERIFY(QTest::qWaitFor([&] { return !m_harness->context().formAutofill().isRunning(); }, 10000));
    QVERIFY(bar().isVisible());
}

QToolButton *FillSummaryTest::link(const QString &name)
{
    for (QToolButton *link : bar().fieldLinks()) {
        if (link->accessibleName() == name)
            return link;
    }
    qWarning().noquote() << "No link" << name << "among" << textsOf(bar().fieldLinks());
    return nullptr;
}

QString FillSummaryTest::focusedField()
{
    return page(u"(() => { let el = document.activeElement;"
                " while (el && el.contentDocument) el = el.contentDocument.activeElement;"
                " return el && el.tagName !== 'BODY' ? el.id || el.name + '=' + el.value : ''; })()"_s)
        .toString();
}

void FillSummaryTest::expectTabOrder()
{
    const QList<QToolButton *> links = bar().fieldLinks();
    QVERIFY(!links.isEmpty());
    links[0]->setFocus(Qt::TabFocusReason);
    for (qsizetype i = 1; i < links.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), links[i]);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), bar().findChild<QToolButton *>(u"closeFillSummaryButton"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), view().view()->focusProxy());
    links[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(links[0], Qt::Key_Backtab);
    QWidget *before = QApplication::focusWidget();
    QVERIFY(before->mapTo(screen().window(), QPoint(0, before->height())).y()
        <= bar().mapTo(screen().window(), QPoint(0, 0)).y());
}

// The bar says what the toast said, and keeps saying it; its links are the fields left, in the
// page's order, each reachable by Tab and named for a screen reader. The next run replaces it.
void FillSummaryTest::barShowsWhatWasFilledAndWhatIsLeft()
{
    open(kForm);
    fillAndWaitForSummary();
    QVERIFY(m_harness->waitForToast(
        u"Autofill %1: 4 filled · 3 need you: Nationality, Purpose of visit, Name of hotel"_s.arg(kHost)));
    const QString warning
        = u"Passport expires %1: many countries need six months"_s.arg(traveller().expiryDateIso);
    QVERIFY(m_harness->waitForToast(warning));
    QCOMPARE(
        bar().findChild<QLabel *>(u"fillSummaryHeadline"_s)->text(), u"Autofill %1: 4 filled"_s.arg(kHost));
    QCOMPARE(bar().findChild<QLabel *>(u"fillSummaryWarning"_s)->text(), warning);
    QCOMPARE(textsOf(bar().fieldLinks()),
        QStringList({u"Nationality"_s, u"Purpose of visit"_s, u"Name of hotel"_s}));
    expectTabOrder();
    const QList<QToolButton *> links = bar().fieldLinks();

    // Enter on a link follows it, as in a browser.
    links.last()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(links.last(), Qt::Key_Return);
    QTRY_COMPARE(focusedField(), u"hotel"_s);
    QTest::keyClicks(QApplication::focusWidget(), u"Riverside Inn"_s);
    QTRY_COMPARE(page(u"document.getElementById('hotel').value"_s).toString(), u"Riverside Inn"_s);

    // The next run: its summary in place of the first, without the field the traveller filled.
    fillAndWaitForSummary();
    QCOMPARE(textsOf(bar().fieldLinks()), QStringList({u"Nationality"_s, u"Purpose of visit"_s}));
    expectTabOrder();
}

void FillSummaryTest::aLinkTakesTheKeyboardToItsField_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    // The field that has the page's focus, as "id" or "name=value" (a radio button, a field with
    // no id).
    QTest::addColumn<QString>("focused");
    QTest::newRow("a list without the traveller's choice") << kForm << u"Nationality"_s << u"nat"_s;
    QTest::newRow("a radio group: its first button")
        << kForm << u"Purpose of visit"_s << u"purpose=holiday"_s;
    QTest::newRow("a field far down the page") << kForm << u"Name of hotel"_s << u"hotel"_s;
    QTest::newRow("a field in a frame of the same site") << kSameSiteFrame << u"酒店名称"_s << u"f18="_s;
}

void FillSummaryTest::aLinkTakesTheKeyboardToItsField()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QFETCH(QString, focused);
    open(url);
    fillAndWaitForSummary();
    QToolButton *target = link(name);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
    QTRY_COMPARE(focusedField(), focused);
    // In view, and the keyboard in the page: the web view has the focus.
    QVERIFY(page(u"(() => { let el = document.activeElement, top = 0;"
                 " while (el.contentDocument) { top += el.getBoundingClientRect().top;"
                 " el = el.contentDocument.activeElement; }"
                 " const r = el.getBoundingClientRect();"
                 " return top + r.top >= 0 && top + r.bottom <= innerHeight; })()"_s)
                .toBool());
    QTRY_VERIFY(view().view()->focusProxy()->hasFocus());
    // The bar stays: the traveller may go on to the next field.
    QVERIFY(bar().isVisible());
}

// A field of a form in a frame of another site: the page scrolls to the frame, and the field in it
// takes the keys.
void FillSummaryTest::aLinkReachesAFieldInAFrameOfAnotherSite()
{
    open(kFramed);
    const auto frameValues = [&] {
        const QJsonObject state = QJsonDocument::fromJson(
            page(u"document.getElementById('state').textContent"_s).toString().toUtf8())
                                      .object();
        return state.value(u"values"_s).toObject();
    };
    QVERIFY(QTest::qWaitFor([&] { return frameValues().contains(u"partner.hotel"_s); }, 10000));
    fillAndWaitForSummary();
    QToolButton *target = link(u"Name of hotel (forms.visa-partner.example)"_s);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
    QTRY_VERIFY(view().view()->focusProxy()->hasFocus());
    QTest::keyClicks(view().view()->focusProxy(), u"Inn"_s);
    QTRY_COMPARE(frameValues().value(u"partner.hotel"_s).toString(), u"Inn"_s);
}

void FillSummaryTest::barGoesWithThePage_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("stays");
    QTest::newRow("a jump within the page") << u"hash"_s << true;
    QTest::newRow("the form's next step, same document") << u"step"_s << false;
    QTest::newRow("the same address again, a new document") << u"reload"_s << false;
    QTest::newRow("another page") << u"leave"_s << false;
    QTest::newRow("closed") << u"close"_s << false;
    QTest::newRow("Escape in the bar") << u"escape"_s << false;
}

void FillSummaryTest::barGoesWithThePage()
{
    QFETCH(QString, action);
    QFETCH(bool, stays);
    open(kForm);
    fillAndWaitForSummary();
    QSignalSpy toolbar(&screen(), &BrowserScreen::toolbarUpdated);
    if (action == u"hash") {
        PageInput::click(view(), u"#toTrip"_s);
        QVERIFY(!toolbar.isEmpty() || toolbar.wait(10000));
    } else if (action == u"step") {
        waitForTask(view().evaluateInMainWorld(u"nextStep()"_s));
        QVERIFY(!toolbar.isEmpty() || toolbar.wait(10000));
    } else if (action == u"reload") {
        QVERIFY(m_harness->navigate(kForm));
    } else if (action == u"leave") {
        QVERIFY(m_harness->navigate(u"http://kelmor.test/second.html"_s));
    } else if (action == u"close") {
        QTest::mouseClick(bar().findChild<QToolButton *>(u"closeFillSummaryButton"_s), Qt::LeftButton);
    } else if (action == u"escape") {
        bar().fieldLinks().first()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // The keyboard goes to the page, not nowhere.
        QTRY_VERIFY(view().view()->focusProxy()->hasFocus());
    }
    settle();
    QCoreApplication::processEvents();
    QCOMPARE(bar().hasSummary(), stays);
    QCOMPARE(bar().isVisible(), stays);
}

// At the width of a small window nothing is cut: the headline wraps, the links go on the next
// line, a long name is elided with its whole text in its tooltip, and past eight fields the rest
// wait behind a link.
void FillSummaryTest::manyFieldsWrapAndWaitBehindALink()
{
    FillSummaryBar bar;
    FillSummary summary {u"Autofill www.a-rather-long-host-name-for-a-visa-portal.example: not filled. 140 "
                         "fields ask for passport details, far more than a traveller's form has; fill this "
                         "page by hand"_s,
        {}, u"Passport expired on 2012-03-01"_s};
    for (int i = 1; i <= 11; ++i)
        summary.needsYou << NeedsYouField {u"Field number %1 of the form"_s.arg(i), std::nullopt, i != 3};
    summary.needsYou << NeedsYouField {
        u"Name and full address of the hotel or other accommodation where you stay on your first night"_s,
        u"f9"_s};
    bar.showSummary(summary);
    bar.resize(800, bar.heightForWidth(800) > 0 ? bar.heightForWidth(800) : bar.sizeHint().height());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    const auto inside = [&](QWidget *w) {
        const QRect r(w->mapTo(&bar, QPoint(0, 0)), w->size());
        return bar.rect().contains(r);
    };
    const auto shownLinks = [&] {
        int n = 0;
        for (QToolButton *link : bar.fieldLinks())
            n += link->isVisible();
        return n;
    };
    // A field the run did not find is named, with nothing to follow.
    QCOMPARE(bar.fieldLinks().size(), 11);
    auto *unfound = bar.findChild<QLabel *>(u"fillSummaryFieldName"_s);
    QVERIFY(unfound && unfound->isVisible());
    QCOMPARE(unfound->text(), u"Field number 3 of the form"_s);
    QCOMPARE(shownLinks(), 7);
    auto *more = bar.findChild<QToolButton *>(u"fillSummaryMoreLink"_s);
    QVERIFY(more->isVisible());
    QCOMPARE(more->text(), u"Show 4 more"_s);
    more->click();
    bar.resize(800, bar.heightForWidth(800) > 0 ? bar.heightForWidth(800) : bar.sizeHint().height());
    QCoreApplication::processEvents();
    QCOMPARE(shownLinks(), 11);
    for (QWidget *w : bar.findChildren<QWidget *>()) {
        if (w->isVisible())
            QVERIFY2(inside(w),
                qPrintable(w->objectName() + u' '
                    + (qobject_cast<QAbstractButton *>(w) ? qobject_cast<QAbstractButton *>(w)->text()
                                                          : QString())));
    }
    for (QLabel *label : bar.findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty())
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
    }
    QToolButton *longest = bar.fieldLinks().last();
    QVERIFY(longest->text().endsWith(QChar(0x2026)));
    QVERIFY(longest->toolTip().contains(summary.needsYou.last().name));
    QCOMPARE(longest->accessibleName(), summary.needsYou.last().name);
    QVERIFY(longest->width() <= 800);
}

// A page names its fields as it likes: an "&" is no shortcut and markup is shown as written.
void FillSummaryTest::fieldNamesFromThePageStayText()
{
    FillSummaryBar bar;
    const QString name = u"Terms & <b>conditions</b>"_s;
    bar.showSummary(FillSummary {u"Autofill example.org: 2 filled"_s,
        {{name, u"f1"_s}, {name + u" (again)"_s, std::nullopt, false}}, {}});
    QToolButton *link = bar.fieldLinks().value(0);
    QVERIFY(link);
    QCOMPARE(link->text(), u"Terms && <b>conditions</b>"_s);
    QCOMPARE(link->accessibleName(), name);
    auto *unfound = bar.findChild<QLabel *>(u"fillSummaryFieldName"_s);
    QCOMPARE(unfound->textFormat(), Qt::PlainText);
    QVERIFY(unfound->toolTip().contains(u"&lt;b&gt;"_s));
}

// The group flow's way on: one action after a summary, gone with it.
void FillSummaryTest::followUpAction()
{
    FillSummaryBar bar;
    QSignalSpy asked(&bar, &FillSummaryBar::followUpRequested);
    bar.showSummary(FillSummary {u"TDAC: 12 filled"_s, {}, {}});
    auto *followUp = bar.findChild<QPushButton *>(u"fillFollowUpButton"_s);
    QVERIFY(followUp->isHidden());
    bar.setFollowUp(u"Fill the next traveller (2 of 3)"_s);
    QVERIFY(!followUp->isHidden());
    QCOMPARE(followUp->text(), u"Fill the next traveller (2 of 3)"_s);
    followUp->click();
    QCOMPARE(asked.count(), 1);
    bar.setFollowUp(QString());
    QVERIFY(followUp->isHidden());
    bar.setFollowUp(u"Fill the next traveller (3 of 3)"_s);
    bar.showSummary(FillSummary {u"TDAC: 11 filled"_s, {}, {}});
    QVERIFY(followUp->isHidden());
}

KELMOR_TEST_MAIN(FillSummaryTest)
#include "fill_summary_test.moc"
