#include "worker_thread.h"

#include <QObject>
#include <QThread>

#include <QCoro/QCoroSignal>

#include <exception>
#include <memory>

namespace {

class WorkerDone : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void finished();
};

} // namespace

QCoro::Task<> runInWorkerThread(std::function<void()> job)
{
    WorkerDone done;
    std::exception_ptr failure;
    // The end is posted to this thread as an event rather than signalled from the worker: an event
    // is only handled once this coroutine waits for it, so a job faster than the wait is not missed.
    std::unique_ptr<QThread> thread(QThread::create([&job, &done, &failure] {
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            &done, [&done] { Q_EMIT done.finished(); }, Qt::QueuedConnection);
    }));
    thread->start();
    co_await qCoro(&done, &WorkerDone::finished);
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}

#include "worker_thread.moc"
