#pragma once

#include "autofill_models.h"
#include "features/profiles/profile.h"

#include <QObject>
#include <QUrl>

#include <QCoro/QCoroTask>

class QWidget;
class WebViewController;

// The autofill run behind the "Autofill" button and the TDAC page's own button: one run at a
// time, the engine of this platform, the summary, and in debug mode the script's log on the
// console and in a sheet.
class FormAutofill : public QObject
{
    Q_OBJECT
public:
    explicit FormAutofill(QObject *parent = nullptr);

    bool debugEnabled() const { return m_debugEnabled; }
    void setDebugEnabled(bool enabled);
    bool isRunning() const { return m_running; }

    // Fills the page of webView at url from profile. window: where the debug sheet opens. A run
    // asked for while one is going on is refused ("Autofill is already running").
    QCoro::Task<> autoFill(WebViewController *webView, PassportProfile profile, QUrl url, QWidget *window);

Q_SIGNALS:
    void debugEnabledChanged(bool enabled);
    // A message that replaces the one shown, and one that waits behind it.
    void toastRequested(const QString &text);
    void messageQueued(const QString &text);
    // When a run has ended, refused or stopped early included (then with an empty result).
    void finished(const FillRunResult &result);

private:
    bool m_debugEnabled = false;
    bool m_running = false;
};
