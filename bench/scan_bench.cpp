// Times one scan of a list: the prepared search of a menu letter and a typed
// key, results to a file and, when named, the remaining lines to another.
// Prints one line: seconds, MB/s, results, peak resident memory.
//
//   tarnwell-scan-bench <list> <letter> <typed key> <results file> [remaining file]

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "core/prepare_search_key.h"
#include "core/run_error.h"
#include "io/line_reader.h"
#include "io/line_writer.h"
#include "scan/scan_engine.h"

int main(int argc, char** argv) {
  using namespace tarnwell;
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s LIST LETTER KEY RESULTS [REMAINING]\n", argv[0]);
    return 2;
  }
  const std::optional<PreparedSearch> search = PrepareSearchKey(argv[2][0], argv[3]);
  if (!search) {
    std::fprintf(stderr, "no search for letter %s\n", argv[2]);
    return 2;
  }
  struct stat info {};
  if (::stat(argv[1], &info) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  try {
    const auto start = std::chrono::steady_clock::now();
    LineReader list = LineReader::Open(argv[1]);
    LineWriter results = LineWriter::Open(argv[4], LineWriter::Mode::Replace);
    std::optional<LineWriter> remaining;
    if (argc > 5) remaining.emplace(LineWriter::Open(argv[5], LineWriter::Mode::Replace));
    ScanListener listener;
    const ScanSummary summary =
        RunScan(list, search->kind, search->key, &results, remaining ? &*remaining : nullptr, listener);
    results.Close();
    if (remaining) remaining->Close();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%.4f s %8.0f MB/s results %llu peak_rss_kb %ld\n", seconds,
                static_cast<double>(info.st_size) / 1e6 / seconds,
                static_cast<unsigned long long>(summary.results), usage.ru_maxrss);
  } catch (const RunError& e) {
    std::fprintf(stderr, "error %d: %s\n", e.number(), e.what());
    return 1;
  }
  return 0;
}
