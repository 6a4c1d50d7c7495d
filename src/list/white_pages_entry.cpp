/*
 * Turns the fields of one white-pages entry into a parsed result for its home BBS, and written
 * dates into seconds since 1970. The home address must split into a route and a valid call sign,
 * or the result is a fault. Route and date are then kept for every entry, the place only for one
 * about the BBS itself. DateFromDigits stands apart and serves callers that hold a date as digits.
 */
#include "list/white_pages_entry.h"

#include <chrono>

#include "core/ascii_fold.h"
#include "list/place_text.h"
#include "list/route.h"

namespace tarnwell::list {

Parsed EntryFromWhitePages(const WhitePagesFields& fields) {
  Address home = SplitAddress(fields.homeBbs);
  if (home.call.empty()) return Parsed::Faulty("no home BBS");
  if (!IsCallSign(home.call)) return Parsed::Faulty("the home BBS " + home.call + " is no call sign");
  Entry entry;
  entry.call = std::move(home.call);
  entry.route = std::move(home.route);
  entry.date = fields.date;
  const char type = FoldUpper(fields.type);
  // Only fields.call is folded here, so the match relies on entry.call being in upper case
  // already. With home BBS N0CALL, the call n0call of type U or of no type gives a place; N0ABC
  // gives one only with type I.
  const bool aboutTheBbs =
      type == 'I' || ((type == 0 || type == 'U') && FoldUpper(fields.call) == entry.call);
  if (aboutTheBbs) {
    Place place = ReadPlace(fields.qth, StateOf(entry.route));
    entry.city = std::move(place.city);
    entry.grid = std::move(place.grid);
    entry.zip = CleanZip(fields.zip);
  }
  return Parsed::Of(std::move(entry));
}

std::optional<std::int64_t> DateFromDigits(std::string_view digits, int hour, int minute) {
  if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
  int values[4] = {};
  std::size_t at = 0;
  const std::size_t yearDigits = digits.size() - 4;
  for (int field = 0; field < 3; ++field) {
    const std::size_t width = field == 0 ? yearDigits : 2;
    for (std::size_t i = 0; i < width; ++i, ++at) {
      const char c = digits[at];
      if (c < '0' || c > '9') return std::nullopt;
      values[field] = values[field] * 10 + (c - '0');
    }
  }
  int year = values[0];
  // Two-digit years split at 90: 89 becomes 2089, 90 becomes 1990.
  if (yearDigits == 2) year += year >= 90 ? 1900 : 2000;
  const std::chrono::year_month_day day{std::chrono::year{year},
                                        std::chrono::month{static_cast<unsigned>(values[1])},
                                        std::chrono::day{static_cast<unsigned>(values[2])}};
  // ok() knows month lengths and leap years, so 230229 is refused before sys_days converts it;
  // 240229 is day 19782, which at 00:00 gives 1709164800.
  if (!day.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
  const auto days = std::chrono::sys_days(day).time_since_epoch().count();
  return static_cast<std::int64_t>(days) * 86400 + hour * 3600 + minute * 60;
}

}  // namespace tarnwell::list
