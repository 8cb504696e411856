#include "form_autofill.h"

#include "autofill_debug_sheet.h"
#include "autofill_engine.h"
#include "page_detector.h"
#include "platform/debug_console.h"
#include "platform/target_platform.h"
#include "ui/dialog_answer.h"

#include <QPointer>
#include <QScopeGuard>
#include <QStringList>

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

// "TDAC: 12 filled · 1 needs you: Country Code"; any other page is named by its host, and a page
// where the generic fill found no passport field says so.
QString summaryOf(const FillRunResult &result, const QString &host)
{
    QString title = siteTitle(result.site);
    if (title.isEmpty()) {
        title = QStringLiteral("Autofill ") + host;
        if (result.dataResults().isEmpty())
            return title + QStringLiteral(": nothing to fill here");
    }
    QString text = QStringLiteral("%1: %2 filled").arg(title).arg(result.successCount());
    const QStringList left = result.needsYou();
    if (left.isEmpty())
        return text;
    constexpr qsizetype named = 4;
    QString names = left.mid(0, named).join(QStringLiteral(", "));
    if (left.size() > named)
        names += QStringLiteral(" and %1 more").arg(left.size() - named);
    text += QStringLiteral(" · %1 %2 you: %3")
                .arg(left.size())
                .arg(left.size() == 1 ? QStringLiteral("needs") : QStringLiteral("need"), names);
    return text;
}

} // namespace

FormAutofill::FormAutofill(QObject *parent)
    : QObject(parent)
{
}

void FormAutofill::setDebugEnabled(bool enabled)
{
    if (enabled == m_debugEnabled)
        return;
    m_debugEnabled = enabled;
    Q_EMIT debugEnabledChanged(enabled);
}

QCoro::Task<> FormAutofill::autoFill(
    WebViewController *webView, PassportProfile profile, QUrl url, QWidget *window)
{
    if (!webView) {
        Q_EMIT finished(FillRunResult {});
        co_return;
    }
    // Both the toolbar button and the page's own button can ask; one run at a time keeps two
    // scripts from typing into the same form.
    if (m_running) {
        Q_EMIT toastRequested(QStringLiteral("Autofill is already running"));
        Q_EMIT finished(FillRunResult {});
        co_return;
    }
    m_running = true;
    const bool debug = m_debugEnabled;
    const QPointer<QWidget> sheetParent(window);
    FillRunResult result;
    // Whatever happens below, the next run is free and whoever waits is told.
    const auto runEnd = qScopeGuard([this, &result] {
        m_running = false;
        Q_EMIT finished(result);
    });

    Q_EMIT toastRequested(QStringLiteral("Autofilling ") + url.host() + QStringLiteral("..."));
    try {
        result = co_await AutofillEngine::forPlatform(currentTargetPlatform())
                     .fill(webView, debug, profile, url);
    } catch (const std::exception &error) {
        // A script that failed as a whole fills nothing the user can rely on: say so, not "0 ok".
        result = FillRunResult {supportedSiteName(PageDetector::detect(url)), {}};
        const QString name = siteTitle(result.site).isEmpty() ? url.host() : result.site;
        Q_EMIT messageQueued(
            QStringLiteral("Autofill %1 failed: %2").arg(name, QString::fromUtf8(error.what())));
        co_return;
    }
    Q_EMIT messageQueued(summaryOf(result, url.host()));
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
