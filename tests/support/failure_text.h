#pragma once

#include "await.h"
#include "core/util/failures.h"

#include <QString>
#include <functional>

namespace testing {

// The display text of the failure `fn` throws ("FormatException: ..."), or "" when it throws none.
inline QString failureText(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const std::exception &e) {
        return failures::displayText(e);
    }
    return {};
}

// The display text of the failure the task ends with, or "" when it succeeds.
template <typename T> QString failureOf(QCoro::Task<T> task)
{
    return failureText([&task] { testing::await(std::move(task)); });
}

} // namespace testing
