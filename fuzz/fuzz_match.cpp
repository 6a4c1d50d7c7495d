// Key preparation and matching on any bytes, and the scan over a list made of
// the rest of the input against judging its lines one by one.
//
// Input: a kind byte, the typed key up to the first 0xFE byte, then the list.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/match_record.h"
#include "core/prepare_search_key.h"
#include "fuzz/fuzz_input.h"
#include "io/line_reader.h"
#include "io/line_writer.h"
#include "scan/scan_engine.h"

namespace {

using namespace tarnwell;

// Checks that a result is a view into the line itself, not a copy held elsewhere. An empty view at
// either end of the line still counts as inside.
bool Within(std::string_view part, std::string_view whole) {
  return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

// Holds for any bytes: the fuzz entry passes the whole list as a single line, line ends included.
void CheckOneLine(SearchKind kind, std::string_view key, std::string_view line) {
  const MatchResult result = MatchRecord(kind, key, line);
  if (!Within(result.text, line)) std::abort();
  if (result.outcome == MatchOutcome::RouteFound && kind != SearchKind::Route) std::abort();
  if (MatchRecord(kind, key, line) != result) std::abort();  // pure
}

// Logs what the scan reports, with \x01 after a listed text and \x02 after a route, so that
// CheckScan can compare order and kind in one string.
class StopAt : public ScanListener {
 public:
  explicit StopAt(unsigned at) : at_(at) {}
  void Listed(std::string_view text) override {
    events += text;
    events += '\x01';
  }
  void RouteFound(std::string_view text, LineWriter* results) override {
    events += text;
    events += '\x02';
    ScanListener::RouteFound(text, results);
  }
  // Counts before comparing: with at_ 3 the answers are true, true, false, while at_ 0 is already
  // passed at the first check and so does not stop the scan.
  bool ContinueAfterLine() override { return ++checks != at_; }
  std::string events;
  unsigned checks = 0;

 private:
  unsigned at_;
};

void CheckScan(SearchKind kind, std::string_view key, std::string_view list, unsigned stopAt,
               std::size_t pollBytes, std::size_t blockSize) {
  LineReader reader(UniqueFd(fuzz::MemoryFile(list)), "list", blockSize);
  const int outFd = fuzz::MemoryFile("");
  const int restFd = fuzz::MemoryFile("");
  StopAt listener(stopAt);
  ScanSummary summary;
  {
    LineWriter results = LineWriter::Wrap(outFd, "out");
    LineWriter remaining = LineWriter::Wrap(restFd, "rest");
    summary = RunScan(reader, kind, key, &results, &remaining, listener,
                      {.pollBytes = pollBytes, .countLines = true});
    // Both writers are closed before ReadWhole looks at the files; the descriptors stay open until
    // they have been read back.
    results.Close();
    remaining.Close();
  }
  const std::string gotResults = fuzz::ReadWhole(outFd);
  const std::string gotRemaining = fuzz::ReadWhole(restFd);
  ::close(outFd);
  ::close(restFd);

  // The same, line by line, stopping after the line the scan stopped after
  // or, for a stop while a long line was still read, before that line.
  const auto reference = [&](bool insideTheLine) {
    // Reads with Next alone and without the chosen block size, so that the scan's result is shown
    // not to depend on where its blocks end.
    LineReader again(UniqueFd(fuzz::MemoryFile(list)), "list");
    std::string results, remaining, events;
    std::uint64_t lines = 0;
    std::string_view line;
    while (again.Next(line)) {
      ++lines;
      if (summary.stopped && insideTheLine && lines == summary.linesRead) break;
      const MatchResult result = MatchRecord(kind, key, line);
      if (result.outcome != MatchOutcome::NotListed) {
        results += std::string(result.text) + "\r\n";
        events += result.text;
        events += result.outcome == MatchOutcome::RouteFound ? '\x02' : '\x01';
        if (result.outcome == MatchOutcome::RouteFound) break;
      }
      // Stands before the write to `remaining`: an unlisted line at which the scan stopped is
      // counted but not expected in the remaining file.
      if (summary.stopped && lines == summary.linesRead) break;
      if (result.outcome == MatchOutcome::NotListed) remaining += std::string(result.text) + "\r\n";
    }
    return gotResults == results && gotRemaining == remaining && listener.events == events &&
           lines == summary.linesRead;
  };
  // A stopped scan may match either reading of where it stopped; one that ran through must match
  // the first.
  if (!reference(false) && !(summary.stopped && reference(true))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const char letters[] = {'H', 'G', 'C', 'S', 'Z', 'R', 'X'};
  // One byte sets both kind and stop: 26 gives 26 % 7 = 5, the letter 'R', and (26 >> 3) & 7 = 3,
  // a stop at the third check.
  const char letter = letters[data[0] % 7];
  const unsigned stopAt = (data[0] >> 3) & 7u;  // 0: never
  // Powers of four from 1 to 16384; the low bits 3 give 1 << 6 = 64.
  const std::size_t pollBytes = std::size_t{1} << ((data[1] & 7u) * 2);
  // Bit 3 chooses a tiny block of 1 to 16 bytes: 0x9B gives 9 + 1 = 10.
  const std::size_t blockSize = (data[1] & 8u) != 0 ? (data[1] >> 4) + 1u : LineReader::kDefaultBlockSize;
  const std::string_view rest = all.substr(2);
  const std::size_t cut = rest.find('\xfe');
  const std::string_view typed = rest.substr(0, cut);
  // Without a 0xFE byte the list is empty. The test is needed because npos + 1 wraps to 0, which
  // would make the typed key the list too.
  const std::string_view list = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);

  const std::optional<PreparedSearch> search = PrepareSearchKey(letter, typed);
  if (search) {
    CheckOneLine(search->kind, search->key, list);
    CheckScan(search->kind, search->key, list, stopAt, pollBytes, blockSize);
  }
  // Raw keys that the preparation never makes.
  for (SearchKind kind : {SearchKind::Route, SearchKind::RoutePrefix, SearchKind::HRoute, SearchKind::Grid,
                          SearchKind::City, SearchKind::State, SearchKind::Zip}) {
    CheckOneLine(kind, typed, list);
  }
  CheckScan(static_cast<SearchKind>(data[0] % 7), typed, list, stopAt, pollBytes, blockSize);
  return 0;
}
