// tarnwell-list's import on any bytes: each reader (every format, and the
// format told by the content), then the merge. What must always hold: no
// crash; no field of an entry holds what a list line cannot (a line end, a
// control byte, a brace, a blank inside a word); and every line the import
// writes is a well-formed list line that the searches read as the import
// meant it, which MatchRecord decides.
//
// Input: a format byte (a row of the table of formats, or any other value
// for the format told by the content), then the file.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/match_record.h"
#include "core/prepare_search_key.h"
#include "fuzz/fuzz_input.h"
#include "list/bbs_table.h"
#include "list/field_bytes.h"
#include "list/list_line.h"
#include "list/route.h"
#include "list/source_format.h"
#include "list/source_reader.h"

namespace {

using namespace tarnwell;
using namespace tarnwell::list;

void Require(bool holds) {
  if (!holds) std::abort();
}

bool May(std::string_view field, FieldShape shape) { return FieldFault(field, shape).empty(); }

// Words parted by single blanks, none at either end.
bool SingleBlanks(std::string_view text) {
  return !text.starts_with(' ') && !text.ends_with(' ') && text.find("  ") == std::string_view::npos;
}

bool IsLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

void CheckFields(const Entry& entry) {
  // A call sign (list lines may hold longer ones), upper case, no SSID.
  Require(!entry.call.empty() && std::all_of(entry.call.begin(), entry.call.end(), IsLetterOrDigit));
  for (const std::string& part : entry.route) {
    Require(!part.empty() && May(part, FieldShape::Word) && part.find('.') == std::string::npos);
    Require(part != entry.call);
  }
  Require(entry.grid.empty() || IsLocator(entry.grid));
  Require(May(entry.city, FieldShape::Words) && SingleBlanks(entry.city));
  Require(May(entry.state, FieldShape::Word) && May(entry.zip, FieldShape::Word));
}

// The line filters of the searches, written out here on their own so that
// the fuzzer holds the matching to them: the trimmed line begins above "9"
// and does not end with ".".
bool PassesTheLineFilters(std::string_view line) {
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return !line.empty() && static_cast<unsigned char>(line.front()) > '9' && line.back() != '.';
}

bool Finds(const PreparedSearch& search, std::string_view line) {
  return MatchRecord(search.kind, search.key, line).outcome != MatchOutcome::NotListed;
}

// The line written for `entry`, as the searches and our own reader take it.
void CheckLine(const Entry& entry) {
  const std::string line = FormatListLine(entry);
  for (const char c : line) Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
  // The braces are the location group's alone, "{ ... }" at the end.
  const std::size_t open = line.find('{');
  Require(std::count(line.begin(), line.end(), '{') <= 1 && std::count(line.begin(), line.end(), '}') <= 1);
  const bool group = !entry.city.empty() || !entry.zip.empty();
  Require(group == (open != std::string::npos));
  if (group) Require(line[open - 1] == ' ' && line[open + 1] == ' ' && line.ends_with(" }"));
  if (!group) Require(line.find('}') == std::string::npos);

  // The route search finds the BBS by its call sign, as the route found.
  const PreparedSearch route = PrepareRouteKey(entry.call);
  Require(MatchRecord(route.kind, route.key, line).outcome == MatchOutcome::RouteFound);
  // Every other search finds what the import meant, unless the line filters
  // keep the line from all of them.
  const bool found = PassesTheLineFilters(line);
  for (const std::string& part : entry.route) Require(Finds(PrepareHRouteKey(part), line) == found);
  if (!entry.grid.empty()) {
    Require(Finds(PrepareGridKey(entry.grid), line) == found);
    Require(Finds(PrepareHRouteKey(entry.grid), line) == found);
  }
  if (!entry.city.empty()) Require(Finds(PrepareCityKey(entry.city), line) == found);
  const std::string state = entry.state.empty() ? StateOf(entry.route) : entry.state;
  if (group && state.size() == 2) Require(Finds(PrepareStateKey(state), line) == found);
  if (!entry.zip.empty()) Require(Finds(PrepareZipKey(entry.zip), line) == found);

  // Our own reader gives back the call sign and the route, the grid first.
  const Parsed again = ParseListLine(line);
  Require(again.kind == Parsed::Kind::Entry && again.entry.call == entry.call);
  std::vector<std::string> written;
  if (!entry.grid.empty()) written.push_back(entry.grid);
  written.insert(written.end(), entry.route.begin(), entry.route.end());
  std::vector<std::string> read;
  if (!again.entry.grid.empty()) read.push_back(again.entry.grid);
  read.insert(read.end(), again.entry.route.begin(), again.entry.route.end());
  Require(read == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::optional<SourceFormat> format;
  if (data[0] < std::size(kSourceFormats)) format = kSourceFormats[data[0]];
  (void)DetectFormat(bytes);

  const int fd = fuzz::MemoryFile(bytes);
  BbsTable table;
  ReadSourceFile("/proc/self/fd/" + std::to_string(fd), format, [&](const Parsed& parsed, SourcePlace place) {
    Require(place.number > 0);
    switch (parsed.kind) {
      case Parsed::Kind::Entry:
        CheckFields(parsed.entry);
        table.Add(parsed.entry);
        break;
      case Parsed::Kind::Drop:
      case Parsed::Kind::Fault: Require(!parsed.why.empty()); break;
      case Parsed::Kind::Skip: break;
    }
  });
  ::close(fd);

  ImportCounts counts;
  for (const Entry& entry : table.Sorted(counts)) {
    CheckFields(entry);
    CheckLine(entry);
  }
  return 0;
}
