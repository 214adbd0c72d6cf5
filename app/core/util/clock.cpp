/*
 * Keeps a replaceable time function in a function-local static; now() calls it when set, otherwise
 * the system clock.
 */
#include "core/util/clock.h"

namespace app_clock {
namespace {
std::function<QDateTime()> &nowFn()
{
    static std::function<QDateTime()> fn;
    return fn;
}
} // namespace

QDateTime now()
{
    return nowFn() ? nowFn()() : QDateTime::currentDateTime();
}
QDate today()
{
    return now().date();
}
void setNowFunction(std::function<QDateTime()> fn)
{
    nowFn() = std::move(fn);
}

} // namespace app_clock
