#pragma once

#include "autofill_models.h"
#include "features/profiles/profile.h"
#include "features/trips/trip.h"
#include "fill_summary.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class FillRunControl;
class QWidget;
class WebViewController;

// The autofill run behind the "Autofill" button and the TDAC page's own button: one run at a
// time, bounded in time and open to cancelling, the engine of this platform, the summary, and in
// debug mode the script's log on the console and in a sheet.
class FormAutofill : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit {20000};

    explicit FormAutofill(QObject *parent = nullptr);

    bool debugEnabled() const { return m_debugEnabled; }
    void setDebugEnabled(bool enabled);
    bool isRunning() const { return m_running; }

    // How long a run may fill before it stops; it keeps what it filled and says so.
    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // Fills the page of webView at url from profile, and its trip half from trip; without a trip
    // the trip's fields are left as they are. window: where the debug sheet opens. A run
    // asked for while one is going on is refused ("Autofill is already running"). The run ends
    // early, with the fields filled until then, when it is cancelled, when its time limit passes
    // and when the page raises a dialog of its own (which still shows as always).
    // travellerCard: on a page that takes several travellers, the card to fill (see
    // AutofillEngine::fill).
    QCoro::Task<> autoFill(WebViewController *webView, PassportProfile profile, std::optional<Trip> trip,
        QUrl url, QWidget *window, std::optional<int> travellerCard = std::nullopt);

    // Stops the run going on, if any: the page's script stops at its next pause.
    void cancel();

Q_SIGNALS:
    void debugEnabledChanged(bool enabled);
    // A run began or ended (its debug sheet, when there is one, is part of it).
    void runningChanged(bool running);
    // A message that replaces the one shown, and one that waits behind it.
    void toastRequested(const QString &text);
    void messageQueued(const QString &text);
    // What stays on screen after a run that reached the page (filled, stopped early or failed),
    // told after its summary message.
    void summarized(const FillSummary &summary);
    // When a run has ended, refused or stopped early included (then with an empty result).
    void finished(const FillRunResult &result);

private:
    bool m_debugEnabled = false;
    bool m_running = false;
    std::chrono::milliseconds m_timeLimit = kDefaultTimeLimit;
    QPointer<FillRunControl> m_control; // of the run going on
};
