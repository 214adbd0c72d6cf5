#include "core/util/launch.h"

#include "core/util/debug_log.h"
#include "core/util/failures.h"

#include <exception>

namespace tasks {
namespace {
QCoro::Task<void> logged(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        debug_log::line(QStringLiteral("Unhandled failure: ") + failures::displayText(e));
    } catch (...) {
        debug_log::line(QStringLiteral("Unhandled failure."));
    }
}
} // namespace

void launch(QCoro::Task<void> task)
{
    // The wrapper runs on after its handle goes and frees itself when it ends.
    [[maybe_unused]] auto running = logged(std::move(task));
}

} // namespace tasks
