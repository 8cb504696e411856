/*
 * Turns a CSS selector into real input: scripts in the isolated world focus, measure and read back
 * the element, while keys and clicks go to the widget that renders the page. Typing and clicking
 * both start with waitUntilReady(), and typing reads the field back after each key.
 */
#include "page_input.h"

#include "platform/blocking_wait.h"
#include "platform/js_literal.h"
#include "platform/web_view.h"

#include <QTest>
#include <QWebEngineView>

namespace {

QJsonValue isolated(WebView &view, const QString &script)
{
    return waitForTask(view.evaluateJavascript(script));
}

QString valueOf(WebView &view, const QString &selector)
{
    return isolated(view, QStringLiteral("document.querySelector(%1).value").arg(jsStringLiteral(selector)))
        .toString();
}

QWidget *renderWidget(WebView &view)
{
    return view.view()->focusProxy();
}

} // namespace

void PageInput::waitUntilReady(WebView &view)
{
    view.activateWindow();
    view.view()->setFocus(Qt::OtherFocusReason);
    // The render widget is looked up again on each try, as it is null until the view has one.
    QTRY_VERIFY(renderWidget(view) && renderWidget(view)->hasFocus());
    // Two animation frames: the document has produced a frame since it was created.
    const AsyncCallResult painted = waitForTask(view.callAsyncJavaScript(QStringLiteral(
        "const frames = new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(true))));"
        "const late = new Promise(r => setTimeout(() => r(false), 5000));"
        "return await Promise.race([frames, late]);")));
    // False means that the 5 s timer won the race against the two frames.
    QVERIFY2(painted.value && painted.value->toBool(), "The page painted no frame within 5 s.");
    QTRY_VERIFY(isolated(view, QStringLiteral("document.hasFocus()")).toBool());
}

void PageInput::typeInto(WebView &view, const QString &selector, const QString &text)
{
    waitUntilReady(view);
    // A failed check returns from waitUntilReady() only, so the caller has to stop by itself.
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(isolated(view,
                 QStringLiteral("(() => { const el = document.querySelector(%1); el.focus();"
                                " if (el.select) el.select(); return document.activeElement === el; })()")
                     .arg(jsStringLiteral(selector)))
                 .toBool(),
        qPrintable(selector));
    QWidget *target = renderWidget(view);
    if (text.isEmpty()) {
        QTest::keyClick(target, Qt::Key_Delete);
        QTRY_COMPARE(valueOf(view, selector), QString());
        return;
    }
    // For "081" the field must read "0", then "08", then "081", so a key is sent only once the one
    // before has arrived.
    for (qsizetype i = 0; i < text.size(); ++i) {
        QTest::keyClicks(target, text.mid(i, 1));
        QTRY_COMPARE(valueOf(view, selector), text.left(i + 1));
    }
}

void PageInput::click(WebView &view, const QString &selector)
{
    waitUntilReady(view);
    if (QTest::currentTestFailed())
        return;
    const QJsonValue rect = isolated(view,
        QStringLiteral("(() => { const el = document.querySelector(%1); el.scrollIntoView({block: 'center'});"
                       " const r = el.getBoundingClientRect(); return [r.left + r.width / 2, r.top + "
                       "r.height / 2]; })()")
            .arg(jsStringLiteral(selector)));
    QVERIFY2(rect.isArray(), qPrintable(selector));
    // Page coordinates serve as widget coordinates, which holds at a zoom factor of 1. A box that
    // starts at 100 and is 81 wide gives 140.5, rounded to 141.
    const QPoint centre(qRound(rect[0].toDouble()), qRound(rect[1].toDouble()));
    QTest::mouseClick(renderWidget(view), Qt::LeftButton, {}, centre);
}
