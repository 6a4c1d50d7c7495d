/*
 * Reads white-pages update lines word by word, from left to right. ParseWpUpdateLine takes each
 * word off the front with NextWord, so the order of its calls is the order of the fields in the
 * line. The filled fields go to EntryFromWhitePages, which makes the result.
 */
#include "list/wp_update_line.h"

#include "list/entry_date.h"
#include "list/white_pages_entry.h"

namespace tarnwell::list {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Takes the next blank-separated word off the front of `text`.
std::string_view NextWord(std::string_view& text) {
  // At the end of the text the word is empty, however often it is asked for, so callers test for
  // an empty word to find a missing field.
  std::size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  const std::size_t start = at;
  while (at < text.size() && !IsBlank(text[at])) ++at;
  const std::string_view word = text.substr(start, at - start);
  text.remove_prefix(at);
  return word;
}

}  // namespace

bool LooksLikeWpUpdate(std::string_view line) {
  // The length test also covers the blank at index 9, after the six digits.
  if (line.size() < 10 || !line.starts_with("On ")) return false;
  for (std::size_t i = 3; i < 9; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
  }
  return IsBlank(line[9]);
}

Parsed ParseWpUpdateLine(std::string_view line, std::chrono::year_month_day today) {
  // "On " and a digit begins an update line, readable or not.
  if (line.size() < 4 || !line.starts_with("On ") || line[3] < '0' || line[3] > '9') return Parsed::Skipped();
  std::string_view rest = line.substr(3);
  const std::string_view date = NextWord(rest);
  WhitePagesFields fields;
  fields.date = DateFromDigits(date, today);
  if (!fields.date) return Parsed::Faulty("no such date " + std::string(date));
  std::string_view call = NextWord(rest);
  if (call.empty()) return Parsed::Faulty("no call sign after the date");
  if (const std::size_t slash = call.find('/'); slash != std::string_view::npos) {
    // In AB1CD/U the slash is at 5 and the size is 7, so the type is U. A longer or empty suffix
    // is cut off and leaves the type 0.
    if (call.size() == slash + 2) fields.type = call[slash + 1];
    call = call.substr(0, slash);
  }
  fields.call = call;
  if (NextWord(rest) != "@") return Parsed::Faulty("no \"@\" after the call sign");
  fields.homeBbs = NextWord(rest);
  if (fields.homeBbs.empty()) return Parsed::Faulty("no home BBS after \"@\"");
  // Any other word here, or none, leaves zip and QTH empty and is no fault.
  if (NextWord(rest) == "zip") {
    fields.zip = NextWord(rest);
    NextWord(rest);  // the name
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    while (!rest.empty() && (IsBlank(rest.back()) || rest.back() == '\r')) rest.remove_suffix(1);
    // The QTH is the whole rest of the line, so it may contain blanks.
    fields.qth = rest;
  }
  return EntryFromWhitePages(fields);
}

Parsed ParseWpUpdateLine(std::string_view line) { return ParseWpUpdateLine(line, TodayByTheClock()); }

}  // namespace tarnwell::list
