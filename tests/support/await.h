#pragma once

#include <QCoro/QCoroTask>
#include <exception>
#include <optional>

// Runs a task to its end in a nested event loop and returns its result or rethrows its
// failure. (QCoro::waitFor never returns when the task throws.)
namespace testing {

template <typename T> QCoro::Task<std::optional<T>> captured(QCoro::Task<T> task, std::exception_ptr *failure)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
    co_return std::nullopt;
}

inline QCoro::Task<bool> capturedVoid(QCoro::Task<void> task, std::exception_ptr *failure)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
    co_return true;
}

template <typename T> T await(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor(capturedVoid(std::move(task), &failure));
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::optional<T> result = QCoro::waitFor(captured<T>(std::move(task), &failure));
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*result);
    }
}

} // namespace testing
