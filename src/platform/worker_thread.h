#pragma once

#include <QCoro/QCoroTask>

#include <functional>

// Runs job on a thread of its own and resumes on the calling (UI) thread when it has ended. The job
// must not touch widgets; an exception it throws is rethrown here.
QCoro::Task<> runInWorkerThread(std::function<void()> job);
