#pragma once

#include <QDate>
#include <QDateTime>
#include <functional>

// The application's source of "now". Tests fix it; everything that needs today asks here.
namespace app_clock {

QDateTime now();
QDate today();

// Replaces the clock (tests); an empty function restores the system clock.
void setNowFunction(std::function<QDateTime()> fn);

} // namespace app_clock
