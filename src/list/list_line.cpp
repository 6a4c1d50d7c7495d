/*
 * Reads one list line into an Entry and writes an Entry back as a line. Both directions put their
 * fields through FieldFault, so a refused field is turned away on reading and dropped on writing.
 * Parsing works from left to right over views of the input: call sign, route, then location group.
 * The group comes last because its state may depend on the route already stored in the entry.
 */
#include "list/list_line.h"

#include <vector>

#include "core/ascii_fold.h"
#include "list/field_bytes.h"
#include "list/route.h"

namespace tarnwell::list {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    // Blanks at the end of the text would otherwise add an empty word.
    if (at > start) words.push_back(FoldUpper(text.substr(start, at - start)));
  }
  return words;
}

bool HasDigit(std::string_view word) { return word.find_first_of("0123456789") != std::string_view::npos; }

bool IsTwoLetters(std::string_view word) {
  return word.size() == 2 && word[0] >= 'A' && word[0] <= 'Z' && word[1] >= 'A' && word[1] <= 'Z';
}

// Takes words off the back, zip first and then state, and joins what remains as the city: "ST
// LOUIS MO 63101" gives zip 63101, state MO, city "ST LOUIS". A lone "FL" is the state only when
// the route's state is FL, else it is the city, so entry.route must be filled before this call.
void ReadLocation(std::string_view group, Entry& entry) {
  std::vector<std::string> words = Words(group);
  if (!words.empty() && HasDigit(words.back())) {
    entry.zip = words.back();
    words.pop_back();
  }
  if (!words.empty() && IsTwoLetters(words.back()) &&
      (words.size() >= 2 || words.back() == StateOf(entry.route))) {
    entry.state = words.back();
    words.pop_back();
  }
  for (const std::string& word : words) {
    if (!entry.city.empty()) entry.city += ' ';
    entry.city += word;
  }
}

// The field as the line may hold it: empty when the rule refuses it.
std::string Guarded(const std::string& field, FieldShape shape) {
  return FieldFault(field, shape).empty() ? field : std::string();
}

}  // namespace

std::string FormatListLine(const Entry& entry) {
  // The readers refuse such fields already; this is the last guard, so that
  // no line written can split or hold a brace outside its location group.
  std::string line;
  // Refused bytes go one by one here, where other fields are dropped whole: without its call sign
  // the line would start with the route.
  for (const char c : entry.call) {
    if (FieldMayHold(c, FieldShape::Word)) line += c;
  }
  line += "  ";
  const std::string grid = Guarded(entry.grid, FieldShape::Word);
  if (!grid.empty()) {
    line += '.';
    line += grid;
  }
  std::vector<std::string> route;
  for (const std::string& part : entry.route) {
    if (FieldFault(part, FieldShape::Word).empty()) route.push_back(part);
  }
  line += JoinRoute(route);
  const std::string city = Guarded(entry.city, FieldShape::Words);
  const std::string zip = Guarded(entry.zip, FieldShape::Word);
  if (!city.empty() || !zip.empty()) {
    // The state comes from the filtered route, so a part refused above cannot return through the
    // group.
    const std::string state = Guarded(entry.state.empty() ? StateOf(route) : entry.state, FieldShape::Word);
    line += " {";
    // The state and zip searches look for " ST " and " ZIP " from the second
    // byte after "{" on: without a city before them they need one blank more.
    if (city.empty()) line += ' ';
    for (const std::string* word : {&city, &state, &zip}) {
      if (word->empty()) continue;
      line += ' ';
      line += *word;
    }
    line += " }";
  }
  return line;
}

Parsed ParseListLine(std::string_view line) {
  const std::string_view text = Trim(line);
  if (text.empty() || text.front() == ';') return Parsed::Skipped();
  std::size_t callEnd = 0;
  while (callEnd < text.size() && !IsBlank(text[callEnd])) ++callEnd;
  const std::string_view call = text.substr(0, callEnd);
  if (const std::string fault = FieldFault(call, FieldShape::Word); !fault.empty())
    return Parsed::Faulty("the call sign " + fault);
  Entry entry;
  entry.call = FoldUpper(call);
  std::string_view rest = Trim(text.substr(callEnd));
  // Words between the call sign and the route are not skipped: the second word itself must begin
  // with ".".
  if (rest.empty() || rest.front() != '.') return Parsed::Faulty("no route after the call sign");

  std::size_t routeEnd = 0;
  while (routeEnd < rest.size() && !IsBlank(rest[routeEnd])) ++routeEnd;
  const std::string_view route = rest.substr(0, routeEnd);
  if (const std::string fault = FieldFault(route, FieldShape::Word); !fault.empty())
    return Parsed::Faulty("the route " + fault);
  std::vector<std::string> parts = SplitRoute(route);
  rest = Trim(rest.substr(routeEnd));
  // Only the first part can become the grid; a locator further on stays in the route.
  if (!parts.empty() && IsLocator(parts.front())) {
    entry.grid = parts.front();
    parts.erase(parts.begin());
  }
  for (std::string& part : parts) {
    if (part != entry.call) entry.route.push_back(std::move(part));
  }
  // A grid alone is enough, so ".JO31MK" passes with an empty route, while a route that only
  // repeats the call sign is a fault.
  if (entry.route.empty() && entry.grid.empty()) return Parsed::Faulty("no route after the call sign");

  // Text between the route and "{", or after the closing "}", is ignored.
  const std::size_t open = rest.find('{');
  if (open == std::string_view::npos) return Parsed::Of(std::move(entry));
  const std::size_t close = rest.find('}', open);
  if (close == std::string_view::npos) return Parsed::Faulty("a location group without \"}\"");
  const std::string_view group = rest.substr(open + 1, close - open - 1);
  if (const std::string fault = FieldFault(group, FieldShape::SourceText); !fault.empty())
    return Parsed::Of(std::move(entry), {"the location group " + fault + "; left out"});
  ReadLocation(group, entry);
  return Parsed::Of(std::move(entry));
}

}  // namespace tarnwell::list
