/*
 * Runs a coroutine detached from its caller and reports whatever it throws, on the debug console
 * and in a toast.
 */
#include "ui_task.h"

#include "platform/debug_console.h"
#include "platform/toaster.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <exception>

namespace {

// Both parameters are taken by value, so they live in the coroutine's frame after runFromUi() has
// returned.
QCoro::Task<> guarded(QCoro::Task<> task, QPointer<QWidget> where)
{
    QString failure;
    try {
        co_await std::move(task);
        co_return;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QCoreApplication::translate("runFromUi", "An unexpected error occurred.");
    }
    DebugConsole::print(QStringLiteral("Kelmor: ") + failure);
    if (where)
        Toaster::of(where).replace(failure);
}

} // namespace

void runFromUi(QCoro::Task<> task, QWidget *where)
{
    (void)guarded(std::move(task), QPointer<QWidget>(where));
}
