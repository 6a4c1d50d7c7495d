/*
 * Reads wpagebbs lines, each an address and a time. Both public functions cut the line with Split,
 * so they agree on what its words are. ParseWpagebbsLine then checks the words before it builds an
 * entry directly from the call, route and time.
 */
#include "list/wpagebbs_line.h"

#include <charconv>

#include "list/field_bytes.h"
#include "list/route.h"

namespace tarnwell::list {
namespace {

// Views into the line that was split; a missing word is empty.
struct Fields {
  std::string_view address;
  std::string_view time;
  // Filled only when a third word exists, which is enough to refuse the line.
  std::string_view extra;
};

Fields Split(std::string_view line) {
  Fields fields;
  std::string_view* targets[] = {&fields.address, &fields.time, &fields.extra};
  std::size_t at = 0;
  for (std::string_view* target : targets) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
    *target = line.substr(start, at - start);
  }
  return fields;
}

// Refuses a sign as well as an empty word.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool LooksLikeWpagebbs(std::string_view line) {
  const Fields fields = Split(line);
  return fields.address.find('.') != std::string_view::npos && AllDigits(fields.time) && fields.extra.empty();
}

Parsed ParseWpagebbsLine(std::string_view line) {
  const Fields fields = Split(line);
  if (fields.address.empty()) return Parsed::Skipped();
  if (!AllDigits(fields.time) || !fields.extra.empty()) {
    return Parsed::Faulty("not an address and a time in seconds");
  }
  // An empty answer means that the address is accepted.
  if (const std::string fault = FieldFault(fields.address, FieldShape::Word); !fault.empty())
    return Parsed::Faulty("the address " + fault);
  Address address = SplitAddress(fields.address);
  // This needs `address.call` whole, so it comes before the moves into the entry below.
  if (!IsCallSign(address.call)) return Parsed::Faulty("the BBS " + address.call + " is no call sign");
  std::int64_t seconds = 0;
  const auto [end, error] =
      std::from_chars(fields.time.data(), fields.time.data() + fields.time.size(), seconds);
  // The word is all digits by now, so what fails here is a number too large for 64 signed bits,
  // such as 9223372036854775808.
  if (error != std::errc() || end != fields.time.data() + fields.time.size()) {
    return Parsed::Faulty("the time " + std::string(fields.time) + " is out of range");
  }
  Entry entry;
  entry.call = std::move(address.call);
  entry.route = std::move(address.route);
  entry.date = seconds;
  return Parsed::Of(std::move(entry));
}

}  // namespace tarnwell::list
