/*
 * Pins how digits become a date in seconds since 1970, UTC, with a two-digit year read as the
 * latest one that is not after the year of the day given.
 */
#include "list/entry_date.h"

#include <gtest/gtest.h>

namespace tarnwell::list {
namespace {

using namespace std::chrono_literals;

TEST(YearOfTwoDigits, IsTheLatestYearNotAfterToday) {
  struct Case {
    int yy;
    std::chrono::year_month_day today;
    int year;
  };
  // Whole years are compared: 26 is already 2026 on 1 January 2026, while 27 is still 1927 on 31
  // December 2026. In 2100 the digits 00 give 2100 and 99 give 2099.
  const Case cases[] = {
      {89, 2026y / 12 / 31, 1989}, {17, 2026y / 12 / 31, 2017}, {26, 2026y / 1 / 1, 2026},
      {27, 2026y / 12 / 31, 1927}, {0, 2026y / 6 / 1, 2000},    {99, 2026y / 6 / 1, 1999},
      {89, 2090y / 1 / 1, 2089},   {0, 2100y / 1 / 1, 2100},    {99, 2100y / 1 / 1, 2099},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(YearOfTwoDigits(c.yy, c.today), c.year)
        << c.yy << " as of " << static_cast<int>(c.today.year());
  }
}

TEST(DateFromDigits, ReadsTwoAndFourDigitYearsAndRefusesImpossibleDates) {
  constexpr std::chrono::year_month_day kToday = 2026y / 12 / 31;
  EXPECT_EQ(DateFromDigits("891231", kToday, 23, 59), 631151940);  // 1989, not 2089
  EXPECT_EQ(DateFromDigits("171018", kToday, 16, 45), 1508345100);
  EXPECT_EQ(DateFromDigits("270101", kToday), -1356998400);  // 1927: 2027 is still to come
  EXPECT_EQ(DateFromDigits("20111122", kToday, 10, 20), 1321957200);
  // Without an hour and minute the date stands for midnight, as the 1927 value above shows.
  EXPECT_GT(DateFromDigits("171018", kToday), DateFromDigits("891231", kToday));
  // Month 13, 30 February, five digits, a letter among the digits and an empty text give no date
  // at all.
  for (const char* digits : {"891331", "890230", "17101", "1710x8", ""}) {
    EXPECT_EQ(DateFromDigits(digits, kToday), std::nullopt) << digits;
  }
  EXPECT_EQ(DateFromDigits("171018", kToday, 24, 0), std::nullopt);
}

}  // namespace
}  // namespace tarnwell::list
