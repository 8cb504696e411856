#pragma once

#include "platform/blocking_wait.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

// How a task ended: the text of the exception it threw, if any, and (for a task with a value) its
// value. QCoro::waitFor never returns from a task that throws; this does.
struct Failure
{
    std::optional<QString> error;
    std::exception_ptr exception;

    // Whether the task threw an exception of type E.
    template<class E> bool threw() const
    {
        if (!exception)
            return false;
        try {
            std::rethrow_exception(exception);
        } catch (const E &) {
            return true;
        } catch (...) {
        }
        return false;
    }
};

template<typename T> struct Outcome : Failure
{
    std::optional<T> value;
};

template<> struct Outcome<void> : Failure
{
};

template<typename T> Outcome<T> outcomeOf(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        outcome.value.emplace(waitForTask(std::move(task)));
    } catch (const std::exception &e) {
        outcome.error = QString::fromUtf8(e.what());
        outcome.exception = std::current_exception();
    }
    return outcome;
}

inline Outcome<void> outcomeOf(QCoro::Task<> task)
{
    Outcome<void> outcome;
    try {
        waitForTask(std::move(task));
    } catch (const std::exception &e) {
        outcome.error = QString::fromUtf8(e.what());
        outcome.exception = std::current_exception();
    }
    return outcome;
}
