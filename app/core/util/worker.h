#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// CPU work (file parsing, PDF reading, image encoding) off the UI thread, awaited by a coroutine.
namespace worker {

// Runs `fn` on the global thread pool and resumes the awaiting coroutine with its result. A
// failure thrown by `fn` reaches the awaiting coroutine unchanged (QtConcurrent alone would wrap
// it in QUnhandledException). The work holds nothing of the caller, so a caller that is destroyed
// meanwhile leaves it to finish on its own.
//
// Await the task from a named local (`auto t = worker::run(...); co_await std::move(t);`): g++ 12
// can destroy temporaries of a co_await expression twice.
template<typename Fn, typename T = std::invoke_result_t<Fn>>
QCoro::Task<T> run(Fn fn)
{
    auto failure = std::make_shared<std::exception_ptr>();
    if constexpr (std::is_void_v<T>) {
        QFuture<void> future = QtConcurrent::run([fn = std::move(fn), failure]() mutable {
            try {
                fn();
            } catch (...) {
                *failure = std::current_exception();
            }
        });
        co_await future;
        if (*failure)
            std::rethrow_exception(*failure);
    } else {
        QFuture<std::optional<T>> future = QtConcurrent::run([fn = std::move(fn), failure]() mutable -> std::optional<T> {
            try {
                return fn();
            } catch (...) {
                *failure = std::current_exception();
                return std::nullopt;
            }
        });
        std::optional<T> result = co_await future;
        if (*failure)
            std::rethrow_exception(*failure);
        co_return std::move(*result);
    }
}

} // namespace worker
