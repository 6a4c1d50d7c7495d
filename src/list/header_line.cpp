/*
 * Reads one "R:" header line into an Entry: a date stamp, the BBS address after "@", a place in
 * square brackets and a zip after "Z:". The parts are looked for from left to right, each search
 * starting behind the part found before. A bad stamp or address makes the whole line a fault,
 * while a bad place or zip is left out and noted beside the entry.
 */
#include "list/header_line.h"

#include <algorithm>

#include "list/entry_date.h"
#include "list/field_bytes.h"
#include "list/place_text.h"
#include "list/route.h"

namespace tarnwell::list {
namespace {

std::string_view SkipIndent(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

// Looks at the first two characters only and ignores what follows. The -1 needs no check by the
// caller, since DateFromDigits refuses it.
int TwoDigits(std::string_view text) {
  if (text.size() < 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return -1;
  return (text[0] - '0') * 10 + (text[1] - '0');
}

// FBB's zip of the BBS: the word after "Z:" that begins a word from `from` on.
std::string_view ZipAfter(std::string_view line, std::size_t from) {
  for (std::size_t at = line.find("Z:", from); at != std::string_view::npos; at = line.find("Z:", at + 2)) {
    // A match right at `from` is taken without a look at the byte before it. Otherwise "XZ:12
    // Z:34" passes over the first match and gives "34".
    if (at > from && line[at - 1] != ' ' && line[at - 1] != '\t') continue;
    const std::size_t start = at + 2;
    // Without a blank the word runs to the end of the line; a blank right after "Z:" gives an
    // empty zip.
    return line.substr(start, std::min(line.find_first_of(" \t", start), line.size()) - start);
  }
  return {};
}

}  // namespace

bool LooksLikeHeader(std::string_view line) {
  line = SkipIndent(line);
  return line.size() > 2 && line.starts_with("R:") && line[2] >= '0' && line[2] <= '9';
}

Parsed ParseHeaderLine(std::string_view line, std::chrono::year_month_day today) {
  if (!LooksLikeHeader(line)) return Parsed::Skipped();
  line = SkipIndent(line);
  // Without a blank, find gives npos, and the count is still so large that substr stops at the end
  // of the line.
  const std::string_view stamp = line.substr(2, line.find_first_of(" \t", 2) - 2);
  const std::size_t slash = stamp.find('/');
  if (slash == std::string_view::npos) return Parsed::Faulty("no time after the date");
  const int hour = TwoDigits(stamp.substr(slash + 1));
  // In "260101/1234Z" the slash is at 6, the hour 12 at 7 and the minute 34 at 9. The size test
  // also keeps substr from throwing on a stamp that ends too early.
  const int minute = stamp.size() >= slash + 5 ? TwoDigits(stamp.substr(slash + 3)) : -1;
  const std::optional<std::int64_t> date = DateFromDigits(stamp.substr(0, slash), today, hour, minute);
  if (!date) return Parsed::Faulty("no such date and time " + std::string(stamp));

  const std::size_t at = line.find('@', 2 + stamp.size());
  if (at == std::string_view::npos) return Parsed::Faulty("no \"@\" before the BBS address");
  std::size_t start = at + 1;
  // "@:CALL" and "@CALL" are read alike.
  if (start < line.size() && line[start] == ':') ++start;
  const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
  const std::string_view bbs = line.substr(start, end - start);
  if (const std::string fault = FieldFault(bbs, FieldShape::Word); !fault.empty())
    return Parsed::Faulty("the BBS address " + fault);
  Address address = SplitAddress(bbs);
  if (address.call.empty()) return Parsed::Faulty("no BBS address after \"@\"");
  if (!IsCallSign(address.call)) return Parsed::Faulty("the BBS " + address.call + " is no call sign");

  Entry entry;
  entry.call = std::move(address.call);
  entry.route = std::move(address.route);
  entry.date = date;
  std::vector<std::string> faults;
  const std::size_t open = line.find('[', end);
  // A bracket that is never closed counts as no place at all, and the zip is then looked for right
  // after the address.
  const std::size_t close = open == std::string_view::npos ? open : line.find(']', open);
  if (close != std::string_view::npos) {
    const std::string_view qth = line.substr(open + 1, close - open - 1);
    if (const std::string fault = FieldFault(qth, FieldShape::SourceText); !fault.empty()) {
      faults.push_back("the QTH " + fault + "; left out");
    } else {
      // Needs the route already moved into the entry, as the state is taken from there.
      Place place = ReadPlace(qth, StateOf(entry.route));
      entry.city = std::move(place.city);
      entry.grid = std::move(place.grid);
    }
  }
  // Starting behind the "]" keeps a "Z:" inside the place text from being read as the zip.
  const std::string_view zip = ZipAfter(line, close == std::string_view::npos ? end : close + 1);
  if (const std::string fault = FieldFault(zip, FieldShape::SourceText); !fault.empty()) {
    faults.push_back("the zip " + fault + "; left out");
  } else {
    entry.zip = CleanZip(zip);
  }
  return Parsed::Of(std::move(entry), std::move(faults));
}

Parsed ParseHeaderLine(std::string_view line) { return ParseHeaderLine(line, TodayByTheClock()); }

}  // namespace tarnwell::list
