#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/search_kinds.h"

namespace tarnwell {

class LineReader;
class LineWriter;

// What the scan reports to the program that drives it: results for the screen
// and the printer, and the between-lines keyboard check.
class ScanListener {
 public:
  virtual ~ScanListener() = default;
  // A result after which the scan goes on; the output file already holds it.
  virtual void Listed(std::string_view text);
  // The exact route, after which the scan ends. Unlike a Listed result, the
  // scan does not write it: the listener writes the heading, the screen, the
  // printer and the output file, in its own order. The interactive program
  // shows the heading on the screen and prints heading and route before the
  // route reaches the output file, whose write may fail, and only then shows
  // the route; written by the scan first, a failure of that write would come
  // before the heading. One result per search, so the branch costs nothing
  // measurable. By default it only writes the text to `results` (when there
  // is one); a listener that wraps another passes `results` on.
  virtual void RouteFound(std::string_view text, LineWriter* results);
  // The keyboard check between two lines: called after the results of the line
  // just judged are written and before that line goes to the remaining-records
  // file. false ends the scan there, and that line is not written. The scan
  // asks after every result and at least once per ScanOptions::pollBytes of the
  // list, not after every line, also inside a line however long: false there
  // ends the scan, and that line is not judged.
  virtual bool ContinueAfterLine();
};

struct ScanOptions {
  // Most bytes of the list judged between two keyboard checks. At the speed of
  // the scan this is far below a millisecond.
  std::size_t pollBytes = std::size_t{64} << 10;
  // Off: every line goes through MatchRecord one by one (used to check the
  // fast path against the plain rules).
  bool fastPath = true;
  // Threads that read a list in a regular file ahead and judge the lines that
  // hold the key while this one writes. 0, or a list in anything else (a pipe,
  // whose reads wait for a writer; a file whose size says 0, as those of
  // /proc), or a reader already read from, or no thread that could be
  // started: the list is read and judged on the calling thread alone.
  unsigned readAheadThreads = DefaultReadAheadThreads();
  // Count the lines read (ScanSummary::linesRead). That costs a look at
  // every byte for its line ends, which the scan otherwise spares itself
  // where no remaining-records file is written.
  bool countLines = false;

  // From the cores this process may run on.
  static unsigned DefaultReadAheadThreads();
};

struct ScanSummary {
  // With ScanOptions::countLines: lines judged, the one the scan stopped
  // after included (a line still being read when the scan stopped counts).
  std::uint64_t linesRead = 0;
  std::uint64_t results = 0;  // Listed lines and the route found
  bool routeFound = false;
  bool stopped = false;  // the listener ended the scan
};

// Scans the whole list once, judging each line with MatchRecord in file order:
// results go to `results` (when given) and to the listener, the other lines to
// `remaining` (when given). The outcome is exactly that of judging and writing
// line by line; lines that cannot hold the key are passed over in bulk.
// Failures of reading or writing throw RunError.
ScanSummary RunScan(LineReader& list, SearchKind kind, std::string_view key, LineWriter* results,
                    LineWriter* remaining, ScanListener& listener, const ScanOptions& options = {});

}  // namespace tarnwell
