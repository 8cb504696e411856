/*
 * Runs one coroutine for each load stop or history update, awaiting each step before the next
 * starts. The toolbar signal goes out before the cookie and script steps, so the bar does not wait
 * for them. The address is fixed when the run starts and is handed on to the steps that need it.
 */
#include "page_sequence.h"

#include "app/app_context.h"
#include "features/autofill/tdac_page_hooks.h"
#include "features/cookies/profile_cookies.h"
#include "features/logins/saved_logins.h"
#include "features/profiles/profiles_controller.h"
#include "platform/web_view.h"
#include "ui/ui_task.h"

PageSequence::PageSequence(AppContext &context, WebView &view, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_view(&view)
{
    // An empty address becomes nullopt, which ends the run before its first step.
    const auto run = [this](const QUrl &url) {
        runFromUi(updateToolbarForUri(url.isEmpty() ? std::nullopt : std::optional<QUrl>(url)), m_view);
    };
    connect(&view, &WebView::loadStopped, this, run);
    connect(&view, &WebView::historyUpdated, this, run);
}

QCoro::Task<> PageSequence::updateToolbarForUri(std::optional<QUrl> url)
{
    if (!url || !m_view)
        co_return;
    // This object or the view can be destroyed during any await, so both pointers are tested after
    // each one that has a step following it.
    QPointer<PageSequence> self(this);
    const QPointer<WebView> view = m_view;
    // Read before the first await, so a profile switch during the run does not change whether the
    // button step applies.
    const bool hasActiveProfile = m_context.activeProfile().has_value();

    const bool back = co_await view->canGoBack();
    if (!self || !view)
        co_return;
    const bool forward = co_await view->canGoForward();
    if (!self || !view)
        co_return;
    Q_EMIT toolbarUpdated(*url, back, forward);

    co_await m_context.profileCookies().saveActiveFor(*url);
    if (!self || !view)
        co_return;
    // The page hooks contain their own failures; the sequence goes on.
    co_await m_context.savedLogins().injectCredentialSubmitHook(view);
    if (!self || !view)
        co_return;
    co_await m_context.tdacPageHooks().injectTdacPhoneSubmitHook(view, *url);
    if (!self || !view)
        co_return;
    if (TdacPageHooks::looksLikeTdacArrival(*url) && hasActiveProfile) {
        co_await m_context.tdacPageHooks().injectTdacButtonHijack(view);
        if (!self || !view)
            co_return;
    }
    co_await m_context.savedLogins().autofillLoginIfSaved(view, *url);
}
