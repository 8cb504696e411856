#include "form_autofill.h"

#include "features/profiles/passport_validity.h"

#include "autofill_debug_sheet.h"
#include "autofill_engine.h"
#include "fill_run_control.h"
#include "fill_script.h"
#include "page_detector.h"
#include "platform/debug_console.h"
#include "platform/target_platform.h"
#include "platform/web_view_controller.h"
#include "ui/dialog_answer.h"

#include <QLocale>
#include <QPointer>
#include <QScopeGuard>
#include <QStringList>
#include <QTimer>

namespace {

QString debugLog(const FillRunResult &result)
{
    QStringList notes;
    for (const FillFieldResult &row : result.debugResults()) {
        if (!row.note.value_or(QString()).isEmpty())
            notes.append(*row.note);
    }
    return notes.isEmpty() ? QStringLiteral("No debug log generated.") : notes.join(QLatin1Char('\n'));
}

// Every field with its outcome, what is left for the user, then the script's own log.
QString debugReport(const FillRunResult &result)
{
    QStringList lines {QStringLiteral("Fields:")};
    for (const FillFieldResult &row : result.dataResults()) {
        const QString note = row.note.value_or(QString());
        QString line = QStringLiteral("  %1: %2")
                           .arg(row.key, row.ok ? QStringLiteral("filled") : QStringLiteral("not filled"));
        if (!note.isEmpty() && note != u"filled")
            line += QStringLiteral(" (%1)").arg(note);
        if (row.label && !row.label->isEmpty())
            line += QStringLiteral(" [%1]").arg(*row.label);
        lines.append(line);
    }
    if (result.dataResults().isEmpty())
        lines.append(QStringLiteral("  none"));
    const QStringList left = result.needsYou();
    lines.append(QStringLiteral("Needs you: ")
        + (left.isEmpty() ? QStringLiteral("nothing") : left.join(QStringLiteral(", "))));
    lines.append(QStringLiteral("Log:"));
    lines.append(debugLog(result));
    return lines.join(QLatin1Char('\n'));
}

QString siteTitle(const QString &site)
{
    if (site == u"tdac" || site == u"tm30" || site == u"evus")
        return site.toUpper();
    return {};
}

// "TDAC", or "Autofill <host>" for a page of no site of ours.
QString titleOf(const FillRunResult &result, const QString &host)
{
    const QString title = siteTitle(result.site);
    return title.isEmpty() ? FormAutofill::tr("Autofill %1").arg(host) : title;
}

QString secondsText(std::chrono::milliseconds duration)
{
    return QLocale().toString(double(duration.count()) / 1000.0, 'g', 3);
}

// The summary up to the fields left for the traveller: "TDAC: 12 filled"; any other page is named
// by its host, and a page where the generic fill found no passport field says so. A run that
// stopped early says why and what it filled until then; what it never reached is not named.
QString headlineOf(const FillRunResult &result, const QString &host, std::chrono::milliseconds timeLimit)
{
    const int filled = result.successCount();
    switch (result.stop) {
    case FillStop::implausible:
        return FormAutofill::tr(
            "%1: not filled. %2 fields ask for passport details, far more than a traveller's form has; "
            "fill this page by hand")
            .arg(titleOf(result, host), QString::number(result.passportFields));

    case FillStop::cancelled:
        return FormAutofill::tr("%1: cancelled · %2 filled")
            .arg(titleOf(result, host), QString::number(filled));
    case FillStop::timeLimit:
        return FormAutofill::tr("%1: stopped at the %2 s time limit · %3 filled")
            .arg(titleOf(result, host), secondsText(timeLimit), QString::number(filled));
    case FillStop::pageDialog:
        return FormAutofill::tr("%1: the page interrupted the fill · %2 filled")
            .arg(titleOf(result, host), QString::number(filled));
    case FillStop::none:
        break;
    }
    if (siteTitle(result.site).isEmpty() && result.dataResults().isEmpty())
        return FormAutofill::tr("%1: nothing to fill here").arg(titleOf(result, host));
    return FormAutofill::tr("%1: %2 filled").arg(titleOf(result, host), QString::number(filled));
}

// The fields a finished run left for the traveller; a stopped run names none.
QList<NeedsYouField> needsYouOf(const FillRunResult &result)
{
    return result.stop == FillStop::none ? result.needsYouFields() : QList<NeedsYouField>();
}

// "TDAC: 12 filled · 1 needs you: Country Code": the headline, with the first few fields left.
QString summaryOf(const FillRunResult &result, const QString &host, std::chrono::milliseconds timeLimit)
{
    QStringList left;
    for (const NeedsYouField &field : needsYouOf(result))
        left.append(field.name);
    if (left.isEmpty() || (siteTitle(result.site).isEmpty() && result.dataResults().isEmpty()))
        return headlineOf(result, host, timeLimit);
    constexpr qsizetype named = 4;
    QString names = left.first();
    for (qsizetype i = 1; i < qMin(left.size(), named); ++i)
        names = FormAutofill::tr("%1, %2", "the names so far, then one more").arg(names, left[i]);
    if (left.size() > named)
        names = FormAutofill::tr(
            "%1 and %n more", "the first names, then how many more", int(left.size() - named))
                    .arg(names);
    const int n = int(left.size());
    const QString filled = QString::number(result.successCount());
    // Two English texts, as English has no translation to pick the verb's number from.
    return (n == 1 ? FormAutofill::tr("%1: %2 filled · %n needs you: %3", nullptr, n)
                   : FormAutofill::tr("%1: %2 filled · %n need you: %3", nullptr, n))
        .arg(titleOf(result, host), filled, names);
}

} // namespace

FormAutofill::FormAutofill(QObject *parent)
    : QObject(parent)
{
    // Before any page loads: a frame's side of the fill is there from its document's creation.
    FillScript::installFrameRunner();
}

void FormAutofill::cancel()
{
    if (m_control)
        m_control->stop(FillStop::cancelled);
}

void FormAutofill::setDebugEnabled(bool enabled)
{
    if (enabled == m_debugEnabled)
        return;
    m_debugEnabled = enabled;
    Q_EMIT debugEnabledChanged(enabled);
}

QCoro::Task<> FormAutofill::autoFill(WebViewController *webView, PassportProfile profile,
    std::optional<Trip> trip, QUrl url, QWidget *window, std::optional<int> travellerCard)
{
    if (!webView) {
        Q_EMIT finished(FillRunResult {});
        co_return;
    }
    // Both the toolbar button and the page's own button can ask; one run at a time keeps two
    // scripts from typing into the same form.
    if (m_running) {
        Q_EMIT toastRequested(tr("Autofill is already running"));
        Q_EMIT finished(FillRunResult {});
        co_return;
    }
    m_running = true;
    const bool debug = m_debugEnabled;
    const QPointer<QWidget> sheetParent(window);
    const std::chrono::milliseconds timeLimit = m_timeLimit;
    FillRunResult result;
    // The run stops when its time is up, when it is cancelled, and when the page raises a dialog:
    // a page that waits for the traveller's answer would hold the fill, and the traveller is
    // now busy with the page.
    FillRunControl control;
    m_control = &control;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &control, [&control] { control.stop(FillStop::timeLimit); });
    const std::weak_ptr<const void> viewAlive = webView->lifetime();
    webView->setPageDialogObserver([&control] { control.stop(FillStop::pageDialog); });
    const auto stopWatching = [&] {
        limit.stop();
        if (!viewAlive.expired())
            webView->setPageDialogObserver({});
    };
    // Whatever happens below, the next run is free and whoever waits is told.
    const auto runEnd = qScopeGuard([this, &result, &stopWatching] {
        stopWatching();
        m_control = nullptr;
        m_running = false;
        Q_EMIT runningChanged(false);
        Q_EMIT finished(result);
    });
    Q_EMIT runningChanged(true);

    Q_EMIT toastRequested(tr("Autofilling %1...").arg(url.host()));
    limit.start(timeLimit);
    try {
        result = co_await AutofillEngine::forPlatform(currentTargetPlatform())
                     .fill(webView, debug, profile, std::move(trip), url, &control, travellerCard);
        stopWatching();
    } catch (const std::exception &error) {
        // A script that failed as a whole fills nothing the user can rely on: say so, not "0 ok".
        result = FillRunResult {supportedSiteName(PageDetector::detect(url)), {}};
        const QString name = siteTitle(result.site).isEmpty() ? url.host() : result.site;
        const QString failure = tr("Autofill %1 failed: %2").arg(name, QString::fromUtf8(error.what()));
        Q_EMIT messageQueued(failure);
        Q_EMIT summarized(FillSummary {failure, {}, {}});

        co_return;
    }
    Q_EMIT messageQueued(summaryOf(result, url.host(), timeLimit));
    // The form takes the passport as it is; the border may not: said after every fill.
    const QString warning = PassportValidity::warning(profile);
    if (!warning.isEmpty())
        Q_EMIT messageQueued(warning);
    Q_EMIT summarized(FillSummary {headlineOf(result, url.host(), timeLimit), needsYouOf(result), warning});
    if (!debug)
        co_return;

    const QString log = debugReport(result);
    DebugConsole::print(QStringLiteral("=== Kelmor Autofill Debug Start ==="));
    for (const QString &line : log.split(QLatin1Char('\n')))
        DebugConsole::print(line);
    DebugConsole::print(QStringLiteral("=== Kelmor Autofill Debug End ==="));

    if (!sheetParent)
        co_return;
    const QPointer<AutofillDebugSheet> sheet = new AutofillDebugSheet(sheetParent->window(), log);
    sheet->open();
    co_await dialogAnswer(sheet);
    // Closing through reject() or Escape only hides a dialog.
    if (sheet)
        sheet->deleteLater();
}
