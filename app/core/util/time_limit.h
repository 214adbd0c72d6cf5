#pragma once

// Awaiting a task for at most a given time, for services that may never answer (a key store
// whose unlock prompt nobody answers):
//
//   auto value = co_await time_limit::within(store.read(key), 10s, "The key store did not answer");
//
// When the limit passes first, within() fails with failures::TimeoutFailure (with a message) or
// failures::TimeLimitExceeded ("TimeoutException after 0:00:45.000000: Future not completed",
// without one):
//
//   auto page = co_await time_limit::within(api.getReport(...), 45s);
//
// The task itself
// runs on to its end unobserved and its result or failure is dropped, so it must own (or
// outlive) everything it uses.

#include "core/util/failures.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace time_limit {

// Tells the waiting side that the task has ended.
class Finished : public QObject {
    Q_OBJECT
signals:
    void done();
};

namespace detail {
template <typename T>
QCoro::Task<T> within(QCoro::Task<T> task, std::chrono::milliseconds limit, std::optional<QString> message)
{
    static_assert(!std::is_void_v<T>, "within() awaits a task with a result");
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr failure;
        bool ended = false;
        Finished finished;
    };
    auto outcome = std::make_shared<Outcome>();
    // The task runs on its own; it holds the outcome until it ends, whoever still waits.
    [](QCoro::Task<T> running, std::shared_ptr<Outcome> out) -> QCoro::Task<void> {
        try {
            out->value.emplace(co_await std::move(running));
        } catch (...) {
            out->failure = std::current_exception();
        }
        out->ended = true;
        emit out->finished.done();
    }(std::move(task), outcome);

    if (!outcome->ended) {
        const auto signalled = co_await qCoro(&outcome->finished, &Finished::done, limit);
        if (!signalled && !outcome->ended) {
            if (message)
                throw failures::TimeoutFailure(*message);
            throw failures::TimeLimitExceeded(limit);
        }
    }
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    co_return std::move(*outcome->value);
}
} // namespace detail

template <typename T> QCoro::Task<T> within(QCoro::Task<T> task, std::chrono::milliseconds limit, QString message)
{
    return detail::within(std::move(task), limit, std::optional<QString>(std::move(message)));
}

template <typename T> QCoro::Task<T> within(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    return detail::within(std::move(task), limit, std::nullopt);
}

} // namespace time_limit
