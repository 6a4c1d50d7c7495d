/*
 * Turns dates of six or eight digits into seconds since 1970, without any time zone shift. The day
 * that decides the century is passed in, so only TodayByTheClock depends on the clock.
 */
#include "list/entry_date.h"

namespace tarnwell::list {

std::chrono::year_month_day TodayByTheClock() {
  return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
}

int YearOfTwoDigits(int yy, std::chrono::year_month_day today) {
  const int now = static_cast<int>(today.year());
  // In 2026 the century starts at 2000; 89 first gives 2089, which is after 2026, so 100 comes
  // off.
  const int year = now - now % 100 + yy;
  return year > now ? year - 100 : year;
}

std::optional<std::int64_t> DateFromDigits(std::string_view digits, std::chrono::year_month_day today,
                                           int hour, int minute) {
  if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
  int values[3] = {};
  std::size_t at = 0;
  // Month and day take four digits, which leaves two or four for the year.
  const std::size_t yearDigits = digits.size() - 4;
  for (int field = 0; field < 3; ++field) {
    const std::size_t width = field == 0 ? yearDigits : 2;
    for (std::size_t i = 0; i < width; ++i, ++at) {
      const char c = digits[at];
      if (c < '0' || c > '9') return std::nullopt;
      values[field] = values[field] * 10 + (c - '0');
    }
  }
  const int year = yearDigits == 2 ? YearOfTwoDigits(values[0], today) : values[0];
  const std::chrono::year_month_day day{std::chrono::year{year},
                                        std::chrono::month{static_cast<unsigned>(values[1])},
                                        std::chrono::day{static_cast<unsigned>(values[2])}};
  // Also turns away 30 February, and the -1 a caller passes for an unreadable hour or minute.
  if (!day.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
  const auto days = std::chrono::sys_days(day).time_since_epoch().count();
  // Widened before multiplying, as a 32-bit product would overflow for dates from 2038 on.
  return static_cast<std::int64_t>(days) * 86400 + hour * 3600 + minute * 60;
}

}  // namespace tarnwell::list
