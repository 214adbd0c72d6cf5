#pragma once

// ui::Completion<T>: a one-shot result that a coroutine can co_await. Whoever finishes the work
// calls complete(value); the waiting coroutine resumes on the next turn of the event loop (never
// inside the caller's stack), so it may safely inspect or delete the widgets involved.
//
//   auto done = std::make_shared<ui::Completion<int>>();
//   connect(dialog, &QDialog::finished, dialog, [done](int r) { done->complete(r); });
//   connect(dialog, &QObject::destroyed, [done] { done->complete(0); });  // never left hanging
//   const int r = co_await done->wait();
//
// Unlike co_await on a signal, the waiter is resumed even when the object it waits for is
// destroyed, as long as somebody completes it (hook QObject::destroyed as above).

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <memory>
#include <optional>

namespace ui {

template <typename T> class Completion : public std::enable_shared_from_this<Completion<T>> {
public:
    bool isDone() const { return m_value.has_value(); }

    // The first completion wins; later ones are ignored.
    void complete(T value)
    {
        if (m_value)
            return;
        m_value.emplace(std::move(value));
        resumeLater();
    }

    auto wait()
    {
        struct Awaiter {
            std::shared_ptr<Completion> state;
            bool await_ready() const noexcept { return state->m_value.has_value(); }
            void await_suspend(std::coroutine_handle<> h) noexcept { state->m_waiter = h; }
            T await_resume() { return std::move(*state->m_value); }
        };
        return Awaiter{this->shared_from_this()};
    }

private:
    void resumeLater()
    {
        if (!m_waiter)
            return;
        std::coroutine_handle<> h = std::exchange(m_waiter, nullptr);
        auto keep = this->shared_from_this();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [h, keep] { h.resume(); }, Qt::QueuedConnection);
    }

    std::optional<T> m_value;
    std::coroutine_handle<> m_waiter;
};

} // namespace ui
