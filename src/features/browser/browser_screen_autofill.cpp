#include "browser_screen.h"

#include "autofill/autofill_engine.h"
#include "autofill/autofill_engine_ios.h"
#include "platform/debug_console.h"
#include "platform/target_platform.h"
#include "platform/web_view.h"

#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroSignal>

#include <memory>

namespace {

// The console never gets passport data: the text typed into a country field (the passport's
// country code) stays in the on-screen sheet only.
QString withoutPassportData(const QString &line)
{
    static const QRegularExpression typed(QStringLiteral(":typed=.*:final=.*:pick="));
    QString out = line;
    out.replace(typed, QStringLiteral(":typed=(hidden):final=(hidden):pick="));
    return out;
}

} // namespace

namespace {

// Tells when the debug sheet is gone, whether the user closed it or its window went away first
// (a destroyed dialog never emits finished).
class SheetWatcher : public QObject
{
    Q_OBJECT
public:
    explicit SheetWatcher(QDialog *sheet)
    {
        connect(sheet, &QDialog::finished, this, &SheetWatcher::closed);
        connect(sheet, &QObject::destroyed, this, &SheetWatcher::closed);
    }

Q_SIGNALS:
    void closed();
};

// Ends a run in every case, an error escaping the engine included: frees the next run and tells
// whoever waits on it.
struct RunEnd
{
    QPointer<BrowserScreenState> state;
    ~RunEnd()
    {
        if (!state)
            return;
        state->autofillRunning = false;
        Q_EMIT state->autofillFinished();
    }
};

QString debugLog(const FillRunResult &result)
{
    QStringList notes;
    for (const FillFieldResult &row : result.debugResults()) {
        if (!row.note.value_or(QString()).isEmpty())
            notes.append(*row.note);
    }
    return notes.isEmpty() ? QStringLiteral("No debug log generated.") : notes.join(QLatin1Char('\n'));
}

// A modal sheet over the lower 65% of the window, full width.
QDialog *makeDebugSheet(QWidget *window, const QString &log)
{
    auto *sheet = new QDialog(window, Qt::Dialog | Qt::FramelessWindowHint);
    sheet->setObjectName(QStringLiteral("autofillDebugSheet"));
    sheet->setModal(true);
    sheet->setStyleSheet(QStringLiteral("QDialog#autofillDebugSheet { background: palette(window);"
                                        " border-top-left-radius: 12px; border-top-right-radius: 12px; }"));

    auto *title = new QLabel(QStringLiteral("Autofill Debug Log"), sheet);
    title->setObjectName(QStringLiteral("autofillDebugTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    title->setFont(titleFont);
    auto *close = new QToolButton(sheet);
    close->setObjectName(QStringLiteral("autofillDebugClose"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    QObject::connect(close, &QToolButton::clicked, sheet, &QDialog::reject);

    auto *text = new QPlainTextEdit(log, sheet);
    text->setObjectName(QStringLiteral("autofillDebugLog"));
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(title, 1);
    titleRow->addWidget(close);
    auto *layout = new QVBoxLayout(sheet);
    layout->addLayout(titleRow);
    layout->addWidget(text, 1);

    const QRect frame = window->geometry();
    const int height = qRound(frame.height() * 0.65);
    sheet->setGeometry(frame.x(), frame.y() + frame.height() - height, frame.width(), height);
    return sheet;
}

} // namespace

QCoro::Task<> BrowserScreenState::autoFill(PassportProfile profile)
{
    if (!webViewController) {
        Q_EMIT autofillFinished();
        co_return;
    }
    // Both the toolbar button and the page's own button can ask; one run at a time keeps two
    // scripts from typing into the same form.
    if (autofillRunning) {
        toast(QStringLiteral("Autofill is already running"));
        Q_EMIT autofillFinished();
        co_return;
    }
    autofillRunning = true;
    const RunEnd runEnd {this};
    QPointer self = this;

    toast(QStringLiteral("Autofilling ") + currentUri.host() + QStringLiteral("..."));
    FillRunResult result;
    if (isApplePlatform(currentTargetPlatform()))
        result = co_await AutofillEngineIos().fill(webViewController, debugEnabled, profile, currentUri);
    else
        result = co_await AutofillEngine().fill(webViewController, debugEnabled, profile, currentUri);
    if (!self || !isShown())
        co_return;

    showQueued(QStringLiteral("Autofill %1: %2 ok, %3 failed")
                   .arg(result.site)
                   .arg(result.successCount())
                   .arg(result.failCount()));
    if (!debugEnabled)
        co_return;

    const QString log = debugLog(result);
    DebugConsole::print(QStringLiteral("=== Kelmor Autofill Debug Start ==="));
    for (const QString &line : log.split(QLatin1Char('\n')))
        DebugConsole::print(withoutPassportData(line));
    DebugConsole::print(QStringLiteral("=== Kelmor Autofill Debug End ==="));

    const QPointer<QDialog> sheet = makeDebugSheet(screen.window(), log);
    const auto watcher = std::make_unique<SheetWatcher>(sheet);
    sheet->open();
    co_await qCoro(watcher.get(), &SheetWatcher::closed);
    // Closing through reject() or Escape only hides a dialog.
    if (sheet)
        sheet->deleteLater();
}

#include "browser_screen_autofill.moc"
