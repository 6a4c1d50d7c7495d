#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnwell::list {

// What one source tells about one BBS. Text is upper case throughout.
struct Entry {
  std::string call{};                // the BBS call sign
  std::vector<std::string> route{};  // the H-route after the call, most local part first; no grid
  std::string grid{};                // a Maidenhead locator (4 or 6 characters) or empty
  std::string city{};                // where the BBS stands, when the source says so
  std::string state{};               // the state as a list line's location group gives it; else empty
  std::string zip{};
  std::optional<std::int64_t> date{};  // seconds since 1970; none where the format carries no date

  bool HasPlace() const { return !city.empty() || !zip.empty(); }
  bool operator==(const Entry&) const = default;
};

// What a parser makes of one line or record.
struct Parsed {
  enum class Kind {
    Entry,  // a BBS entry
    Skip,   // nothing to read here (a blank line, a comment, text around the entries)
    Drop,   // a readable entry that does not go into the list; `why` says why
    Fault,  // an unreadable entry; `why` says what is wrong
  };
  Kind kind = Kind::Skip;
  Entry entry{};
  std::string why{};
  // For an entry: each field that could not be read (FieldFault) and was
  // left out of it, said as `why` says a fault. Reported and counted as
  // faults are; the entry goes into the list without those fields.
  std::vector<std::string> faults{};

  static Parsed Of(Entry entry, std::vector<std::string> faults = {}) {
    return {Kind::Entry, std::move(entry), {}, std::move(faults)};
  }
  static Parsed Skipped() { return {}; }
  static Parsed Dropped(std::string why) { return {Kind::Drop, {}, std::move(why)}; }
  static Parsed Faulty(std::string why) { return {Kind::Fault, {}, std::move(why)}; }
};

}  // namespace tarnwell::list
