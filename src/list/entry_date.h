#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnwell::list {

// The current day by the system clock (UTC), for reading two-digit years.
std::chrono::year_month_day TodayByTheClock();

// The year that a two-digit year `yy` (0 to 99) stands for: the latest year
// ending in those digits that is not after `today`'s year, so that in 2026
// 89 is 1989, 17 is 2017 and 26 is 2026. Pure.
int YearOfTwoDigits(int yy, std::chrono::year_month_day today);

// Seconds since 1970 of a date written yymmdd (the year as YearOfTwoDigits
// reads it) or yyyymmdd, at hh:mm; none for an impossible date. Pure.
std::optional<std::int64_t> DateFromDigits(std::string_view digits, std::chrono::year_month_day today,
                                           int hour = 0, int minute = 0);

}  // namespace tarnwell::list
