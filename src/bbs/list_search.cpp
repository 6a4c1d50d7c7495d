#include "bbs/list_search.h"

#include <unordered_set>

#include "bbs/found_lines.h"
#include "bbs/server_log.h"
#include "bbs/source_unavailable.h"
#include "core/prepare_search_key.h"
#include "core/run_error.h"
#include "io/line_reader.h"
#include "scan/scan_engine.h"

namespace tarnwell::bbs {
namespace {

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

std::unordered_set<std::string> ListedCalls(const std::vector<std::string>& lists) {
  std::unordered_set<std::string> calls;
  for (const std::string& path : lists) {
    LineReader reader = OpenList(path);
    try {
      std::string_view line;
      while (reader.Next(line)) calls.insert(CallOfLine(line));
    } catch (const RunError& failure) {
      throw SourceUnavailable("the list " + DescribeFailure(failure));
    }
  }
  return calls;
}

SearchOutcome RunOne(const SearchSources& sources, const std::vector<std::string>& unlisted,
                     const RequestedSearch& search, std::size_t maxLines) {
  FoundLines found(search, maxLines);
  const std::optional<PreparedSearch> prepared = PrepareSearchKey(search.letter, search.key);
  if (!prepared) return std::move(found).Take();
  Gathered listener(found);
  for (const std::string& path : sources.lists) {
    LineReader reader = OpenList(path);
    try {
      if (RunScan(reader, prepared->kind, prepared->key, nullptr, nullptr, listener).routeFound)
        return std::move(found).Take();
    } catch (const RunError& failure) {
      throw SourceUnavailable("the list " + DescribeFailure(failure));
    }
  }
  MatchLines(prepared->kind, prepared->key, unlisted, found);
  return std::move(found).Take();
}

}  // namespace

std::vector<SearchOutcome> RunSearches(const SearchSources& sources, std::span<const RequestedSearch> searches,
                                       std::size_t maxLines) {
  if (sources.lists.empty()) throw SourceUnavailable("no list = in the settings");
  const std::vector<std::string> unlisted =
      sources.whitePages.empty() ? std::vector<std::string>()
                                 : LinesNotListed(sources.whitePages, ListedCalls(sources.lists));
  std::vector<SearchOutcome> outcomes;
  for (const RequestedSearch& search : searches) outcomes.push_back(RunOne(sources, unlisted, search, maxLines));
  return outcomes;
}

}  // namespace tarnwell::bbs
