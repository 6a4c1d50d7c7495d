/*
 * Answers a batch of searches in two passes. The first scans the list files for each search in
 * turn, opening them afresh; the second matches the white pages' lines, less the calls the lists
 * already name, against each search that found no exact route. The vectors found, prepared and
 * routeFound run in parallel, one slot per search. A list that fails ends the whole batch with
 * SourceUnavailable.
 */
#include "bbs/list_search.h"


#include "bbs/call_set.h"
#include "bbs/found_lines.h"
#include "bbs/server_log.h"
#include "bbs/source_unavailable.h"
#include "core/error_messages.h"
#include "core/prepare_search_key.h"
#include "core/run_error.h"
#include "io/line_reader.h"
#include "scan/scan_engine.h"

namespace tarnwell::bbs {
namespace {

// Turns the scan's callbacks into kept and counted lines. It holds a reference, so the FoundLines
// given to it must outlive it.
class Gathered : public ScanListener {
 public:
  explicit Gathered(FoundLines& found) : found_(found) {}
  void Listed(std::string_view text) override { found_.Add(text); }
  void RouteFound(std::string_view text, LineWriter*) override { found_.Add(text); }

 private:
  FoundLines& found_;
};

LineReader OpenList(const std::string& path) {
  try {
    return LineReader::Open(path);
  } catch (const RunError& failure) {
    throw SourceUnavailable("the list " + DescribeFailure(failure));
  }
}

// The call sign of every line of the lists. Gathered while the white pages
// are still being read, so that what is left to do once they are is short.
CallSet ListedCalls(const std::vector<std::string>& lists) {
  CallSet calls;
  for (const std::string& path : lists) {
    LineReader reader = OpenList(path);
    try {
      std::string_view line;
      while (reader.Next(line)) calls.Add(CallOfLine(line));
    } catch (const RunError& failure) {
      // A read can fail after the open succeeded, so the loop translates the error itself besides
      // what OpenList does.
      throw SourceUnavailable("the list " + DescribeFailure(failure));
    }
  }
  calls.Seal();
  return calls;
}

// Searches the lists; true when the exact route was found there.
bool SearchLists(const std::vector<std::string>& lists, const PreparedSearch& prepared, FoundLines& found) {
  Gathered listener(found);
  for (const std::string& path : lists) {
    LineReader reader = OpenList(path);
    try {
      if (RunScan(reader, prepared.kind, prepared.key, nullptr, nullptr, listener).routeFound) return true;
    } catch (const RunError& failure) {
      throw SourceUnavailable("the list " + DescribeFailure(failure));
    }
  }
  return false;
}

}  // namespace

std::vector<SearchOutcome> RunSearches(const SearchSources& sources, std::span<const RequestedSearch> searches,
                                       std::size_t maxLines) {
  if (sources.lists.empty()) throw SourceUnavailable("no list = in the settings");
  std::vector<FoundLines> found;
  std::vector<std::optional<PreparedSearch>> prepared;
  std::vector<bool> routeFound;
  for (const RequestedSearch& search : searches) {
    found.emplace_back(search, maxLines);
    prepared.push_back(PrepareSearchKey(search.letter, search.key));
    // A key that cannot be prepared skips the scan and stores false; its slot stays with nothing
    // found, so the outcomes keep the order of the searches.
    routeFound.push_back(prepared.back() && SearchLists(sources.lists, *prepared.back(), found.back()));
  }
  if (sources.whitePages) {
    const CallSet listed = ListedCalls(sources.lists);
    const std::vector<std::string> unlisted = LinesNotListed(sources.whitePages(), listed);
    for (std::size_t i = 0; i < found.size(); ++i) {
      // Both passes add to the same found[i], so the limit spans them: with maxLines 100 and 98
      // lines from the lists, the white pages add 2 lines at most while the count goes on.
      if (prepared[i] && !routeFound[i]) MatchLines(prepared[i]->kind, prepared[i]->key, unlisted, found[i]);
    }
  }
  std::vector<SearchOutcome> outcomes;
  for (FoundLines& one : found) outcomes.push_back(std::move(one).Take());
  return outcomes;
}

}  // namespace tarnwell::bbs
