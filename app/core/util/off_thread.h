#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// Runs CPU or file work on the global thread pool and awaits it, so the UI thread keeps
// turning. The work starts at once; its failure is rethrown to the awaiting coroutine with its
// own type (QFuture alone would turn it into QUnhandledException). The work must own what it
// uses: capture by value.
//
// Name the lambda before awaiting: g++ 12 destroys a lambda written inside a co_await
// expression twice, so `co_await off_thread::run([x] {...})` frees what the lambda captured
// one time too many. Write `auto work = [x] {...}; co_await off_thread::run(std::move(work));`
// (or return off_thread::run(...) from a plain function).
namespace off_thread {

namespace detail {
template <typename Result> struct Outcome {
    std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> value{};
    std::exception_ptr failure;
};

template <typename Result> QCoro::Task<Result> finish(QFuture<Outcome<Result>> future)
{
    Outcome<Result> outcome = co_await future;
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    if constexpr (!std::is_void_v<Result>)
        co_return std::move(*outcome.value);
}
} // namespace detail

template <typename Work, typename Result = std::invoke_result_t<Work &>> QCoro::Task<Result> run(Work work)
{
    QFuture<detail::Outcome<Result>> future = QtConcurrent::run([work = std::move(work)]() mutable {
        detail::Outcome<Result> o;
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                o.value = true;
            } else {
                o.value = work();
            }
        } catch (...) {
            o.failure = std::current_exception();
        }
        return o;
    });
    return detail::finish<Result>(std::move(future));
}

// Lets go of a value on the global thread pool: tens of thousands of rows are freed there while
// the UI thread keeps turning. The value must own what it holds (implicitly shared Qt values
// are fine: only the last holder frees them).
template <typename Value> void release(Value value)
{
    // The task holds the only reference, so the value goes on the pool's thread.
    auto holder = std::make_shared<Value>(std::move(value));
    QThreadPool::globalInstance()->start([holder = std::move(holder)]() mutable { holder.reset(); });
}

} // namespace off_thread
