#include "scan/scan_engine.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/key_finder.h"
#include "core/match_record.h"
#include "io/block_reader.h"
#include "io/line_ends.h"
#include "io/line_reader.h"
#include "io/line_writer.h"
#include "scan/judged_block.h"

namespace tarnwell {

void ScanListener::Listed(std::string_view) {}

void ScanListener::RouteFound(std::string_view text, LineWriter* results) {
  if (results != nullptr) results->WriteLine(text);
}

bool ScanListener::ContinueAfterLine() { return true; }

unsigned ScanOptions::DefaultReadAheadThreads() {
  // One core: the scan reads on its own thread, with no hand-offs. More: a
  // few readers copy from the page cache faster than one; four were faster
  // than three on the bench's lists, and more than four cost memory (each has
  // its blocks and what it judged of them) for no gain.
  cpu_set_t cores;
  CPU_ZERO(&cores);
  const int count = ::sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
  return count <= 1 ? 0u : static_cast<unsigned>(std::min(count, 4));
}

namespace {

// The bytes of the list that a reading thread takes at a time: one hand-off
// each way per block. 256 KiB to 1 MiB were as fast on the bench's lists; at
// 1 MiB, four readers' blocks and what they judged of them (on a list where
// nearly every line is a result) passed 16 MB of memory.
constexpr std::size_t kReadAheadBlockSize = std::size_t{512} << 10;
// The finder's sample of the list, for which of the needle's bytes are rare.
constexpr std::size_t kSampleSize = std::size_t{256} << 10;
// A list of at most this many blocks (16 MiB) is read on the scan's own
// thread, with no reading thread started and none of their buffers made:
// their start (threads, buffers first touched) costs a few milliseconds,
// which they win back only on larger lists: from about 24 MB on a dense
// search, 48-64 MB on a sparse one (bench/README.md).
constexpr std::int64_t kReadAheadFromBlocks = 32;

class Scanner {
 public:
  Scanner(SearchKind kind, std::string_view key, LineWriter* results, LineWriter* remaining,
          ScanListener& listener, const ScanOptions& options)
      : kind_(kind),
        key_(key),
        needle_(Needle(kind, key)),
        // Lines hold no line ends, so a needle with one is in no line at all.
        needleInNoLine_(needle_.find_first_of("\r\n") != std::string_view::npos),
        results_(results),
        remaining_(remaining),
        listener_(listener),
        pollBytes_(options.pollBytes > 0 ? options.pollBytes : 1),
        fastPath_(options.fastPath && !needle_.empty()),
        countLines_(options.countLines),
        lineStartNeedle_(kind == SearchKind::RoutePrefix && !needle_.empty() ? "\n" + std::string(needle_)
                                                                             : ""),
        restCrLf_(remaining != nullptr && remaining->lineEnd() == LineWriter::LineEnd::CrLf),
        restLineEnd_(remaining != nullptr ? remaining->lineEndText() : std::string_view{}) {}

  // Whether views must come with their line ends tallied: for the remaining
  // records (written as they lie where their line ends are the writer's) and
  // for the count. (A route prefix is found as an LF and the needle only
  // where the tally is taken anyway: a pass of its own cost more than it
  // gained for keys such as KL7.)
  bool wantsTally() const { return remaining_ != nullptr || countLines_; }

  // Makes the key finders from a sample of the list; before any Prepare.
  void MakeFinders(std::string_view sample) {
    if (finder_ || !fastPath_ || needleInNoLine_) return;
    sample = sample.substr(0, std::min(sample.size(), kSampleSize));
    finder_.emplace(needle_, sample);
    if (!lineStartNeedle_.empty()) lineStartFinder_.emplace(lineStartNeedle_, sample);
  }

  // Judges the lines of `block` (whole lines, as LineReader::Fill gives them),
  // using what a reading thread judged of it when there is that; returns the
  // bytes used.
  std::size_t Scan(std::string_view block, const LineFacts& facts, const JudgedBlock* judged) {
    facts_ = facts;
    PendingFlush flushAtEnd{*this};
    const char* begin = block.data();
    const char* end = begin + block.size();
    viewEnd_ = end;
    viewEndsLine_ = begin == end || end[-1] == '\n' || end[-1] == '\r';
    const char* stop = !fastPath_ ? ScanEach(begin, end)
                       : judged   ? ScanJudged(begin, end, *judged)
                                  : ScanFast(begin, end);
    flushAtEnd.Now();
    if (countLines_) {
      // The lines read are those before where the scan stopped; only the
      // list's last line can lack a line end.
      if (stop == end && facts.known) {
        summary_.linesRead += facts.tally.count + (viewEndsLine_ ? 0 : 1);
      } else {
        summary_.linesRead += TallyLineEnds(begin, stop).count + (stop == end && !viewEndsLine_ ? 1 : 0);
      }
    }
    return static_cast<std::size_t>(stop - begin);
  }

  // `bytes` more of a line whose end is not read yet: the keyboard check
  // falls due inside it as between lines. A stop drops the line.
  void Held(std::size_t bytes) {
    sincePoll_ += bytes;
    if (sincePoll_ >= pollBytes_ && !Poll() && countLines_) ++summary_.linesRead;
  }

  // Called on a reading thread for each block: judges the lines that hold the
  // needle, so that the scan only has to write them.
  void Prepare(std::string_view lines, const LineFacts& facts, JudgedBlock& judged) const noexcept {
    judged.judged = false;
    judged.lines.clear();
    judged.results.clear();
    judged.rest.clear();
    judged.restSetOut = false;
    if (!fastPath_ || needleInNoLine_) return;
    try {
      const bool endsInLf = facts.known && (facts.tally.allCrLf || facts.noCarriageReturn);
      JudgeBlock(kind_, key_, needle_, *finder_, endsInLf && lineStartFinder_ ? &*lineStartFinder_ : nullptr,
                 lines, judged);
      if (remaining_ != nullptr && AsIsForRest(facts) &&
          lines.size() < (judged.lines.size() + 1) * kSetOutRestBelow) {
        SetOutRest(lines, restLineEnd_, judged);
      }
      judged.judged = true;
    } catch (const std::bad_alloc&) {
      // Short of memory, as under a tight address-space limit: the scan's
      // own thread judges this block as it judges a piped list.
      judged.lines.clear();
      judged.results.clear();
      judged.rest.clear();
      judged.restSetOut = false;
    }
  }

  bool done() const { return summary_.routeFound || summary_.stopped; }
  const ScanSummary& summary() const { return summary_; }

 private:
  // The remaining lines of a view go out together when the view is done, or
  // before any other line reaches that file; also when a failure unwinds the
  // scan, so that the file holds every line before the failure (as the
  // writer's own buffer does).
  // A failure of those writes is thrown by Now(), never by the destructor,
  // which runs only while another failure unwinds (and that one is told).
  struct PendingFlush {
    Scanner& scanner;
    bool done = false;
    void Now() {
      done = true;
      scanner.EndRest();
    }
    ~PendingFlush() {
      if (done) return;
      try {
        scanner.EndRest();
      } catch (...) {
      }
    }
  };

  void FlushPending() {
    if (pending_.empty()) return;
    remaining_->WriteLinesGathered(pending_);
    pending_.clear();
  }

  // Leaves the remaining records that a reading thread set out, writing what
  // the scan kept of them, and then writes what is pending.
  void EndRest() {
    if (rest_ != nullptr) {
      const std::string_view kept = std::string_view(*rest_).substr(0, restKept_);
      rest_ = nullptr;
      remaining_->WriteLines(kept);
    }
    FlushPending();
  }

  // Lines for the remaining records, as they are.
  void Keep(std::string_view lines) {
    if (rest_ != nullptr) {
      restKept_ += lines.size();
      return;
    }
    if (!pending_.empty() && pending_.back().data() + pending_.back().size() == lines.data()) {
      pending_.back() = std::string_view(pending_.back().data(), pending_.back().size() + lines.size());
    } else {
      pending_.push_back(lines);
    }
  }

  void KeepLine(std::string_view text) {
    if (rest_ != nullptr) {
      restKept_ += text.size() + remaining_->lineEndText().size();
      return;
    }
    FlushPending();
    remaining_->WriteLine(text);
  }

  // Line by line: the plain rules.
  const char* ScanEach(const char* p, const char* end) {
    while (p < end && !done()) p = JudgeLine(p, end);
    return p;
  }

  // Looks for the needle across the block; the lines before a line that holds
  // it are NotListed as read and go out in one piece.
  const char* ScanFast(const char* p, const char* end) {
    while (p < end && !done()) {
      if (!needleInNoLine_) MakeFinders(std::string_view(p, static_cast<std::size_t>(end - p)));
      const char* hit = needleInNoLine_ ? nullptr : finder_->Find(p, end);
      if (hit == nullptr) return PassOver(p, end);
      const char* lineEnd = FindLastLineEnd(p, hit);
      const char* lineStart = lineEnd == nullptr ? p : lineEnd + 1;
      p = PassOver(p, lineStart);
      if (done()) break;
      p = JudgeLine(p, end);
    }
    return p;
  }

  // The lines a reading thread judged go out as it judged them, the lines
  // between them in bulk.
  const char* ScanJudged(const char* begin, const char* end, const JudgedBlock& judged) {
    const char* p = begin;
    // What the scan keeps is counted off the set-out rest and written from
    // it when the view is done or the scan stops.
    if (judged.restSetOut) {
      rest_ = &judged.rest;
      restKept_ = 0;
    }
    for (const JudgedLine& line : judged.lines) {
      p = PassOver(p, begin + line.start);
      if (done()) return p;
      const char* text =
          (line.outcome == MatchOutcome::NotListed ? begin : judged.results.data()) + line.textStart;
      p = Write(p, begin + line.next, {line.outcome, std::string_view(text, line.textLength)});
      if (done()) return p;
    }
    return PassOver(p, end);
  }

  // Judges the line at `p`, writes it where it belongs, makes the keyboard
  // check when one is due, and returns the start of the next line.
  const char* JudgeLine(const char* p, const char* end) {
    const char* stop = FindLineEnd(p, end);
    const char* next = stop == end ? end : stop + LineEndLength(stop, end);
    return Write(p, next, MatchRecord(kind_, key_, std::string_view(p, static_cast<std::size_t>(stop - p))));
  }

  // Writes the line [p, next) judged as `result` where it belongs and makes
  // the keyboard check when one is due; returns `next`.
  const char* Write(const char* p, const char* next, const MatchResult& result) {
    switch (result.outcome) {
      case MatchOutcome::RouteFound:
        ++summary_.results;
        summary_.routeFound = true;
        listener_.RouteFound(result.text, results_);
        return next;
      case MatchOutcome::Listed:
        ++summary_.results;
        if (results_ != nullptr) results_->WriteLine(result.text);
        listener_.Listed(result.text);
        // A result costs screen time anyway, so the keyboard is looked at after each.
        Poll();
        return next;
      case MatchOutcome::NotListed:
        sincePoll_ += static_cast<std::size_t>(next - p);
        if (sincePoll_ >= pollBytes_ && !Poll()) return next;
        if (remaining_ != nullptr) {
          // The line as read, with its line end, goes out as it lies in the
          // view when that line end is the writer's.
          const char* textEnd = result.text.data() + result.text.size();
          const bool asIs = result.text.data() == p && textEnd < next &&
                            (*textEnd == '\r' || *textEnd == '\n') && IsAsIs(p, next);
          if (asIs) {
            Keep(std::string_view(p, static_cast<std::size_t>(next - p)));
          } else {
            KeepLine(result.text);
          }
        }
        return next;
    }
    return next;
  }

  // True to go on.
  bool Poll() {
    sincePoll_ = 0;
    if (listener_.ContinueAfterLine()) return true;
    summary_.stopped = true;
    return false;
  }

  // Lines [p, end) are all NotListed with the line as read. Writes them out,
  // making the keyboard checks that fall due among them. Returns where it
  // stopped: `end`, or the start of the line after the one the scan ended at.
  const char* PassOver(const char* p, const char* end) {
    while (p < end) {
      const std::size_t budget = pollBytes_ - sincePoll_;
      if (static_cast<std::size_t>(end - p) < budget) {
        Pass(p, end);
        sincePoll_ += static_cast<std::size_t>(end - p);
        return end;
      }
      // The check falls due in the line that holds byte `due`: write the lines
      // before it, check, then write that line.
      const char* due = p + budget - 1;
      const char* before = FindLastLineEnd(p, due);
      if (before != nullptr && *before == '\r' && before + 1 == due && *due == '\n') {
        before = FindLastLineEnd(p, before);
      }
      const char* lineStart = before == nullptr ? p : before + 1;
      const char* stop = FindLineEnd(due, end);
      const char* lineEnd = stop == end ? end : stop + LineEndLength(stop, end);
      Pass(p, lineStart);
      if (!Poll()) return lineEnd;
      Pass(lineStart, lineEnd);
      p = lineEnd;
    }
    return p;
  }

  // Writes whole lines [p, end), all NotListed as read, to the remaining
  // records, as one copy where their line ends already are the writer's.
  void Pass(const char* p, const char* end) {
    if (p == end) return;
    if (remaining_ == nullptr) return;
    // Only the last line of the list can lack a line end.
    const char* tail = end;
    if (end == viewEnd_ && !viewEndsLine_) {
      const char* last = FindLastLineEnd(p, end);
      tail = last == nullptr ? p : last + 1;
    }
    if (p == tail) {
    } else if (IsAsIs(p, tail)) {
      Keep(std::string_view(p, static_cast<std::size_t>(tail - p)));
    } else {
      for (const char* q = p; q < tail;) {
        const char* stop = FindLineEnd(q, tail);
        KeepLine(std::string_view(q, static_cast<std::size_t>(stop - q)));
        q = stop + LineEndLength(stop, tail);
      }
    }
    if (tail < end) KeepLine(std::string_view(tail, static_cast<std::size_t>(end - tail)));
  }

  // Whether whole lines [p, end) already end as the remaining-records writer
  // ends them. What holds for the whole view holds for its lines.
  bool IsAsIs(const char* p, const char* end) const {
    if (AsIsForRest(facts_)) return true;
    if (restCrLf_) return TallyLineEnds(p, end).allCrLf;
    return NoCarriageReturn(p, end);
  }

  // Whether lines with these facts already end as the remaining records' writer ends them.
  bool AsIsForRest(const LineFacts& facts) const {
    if (!facts.known) return false;
    return restCrLf_ ? facts.tally.allCrLf : facts.noCarriageReturn;
  }

  SearchKind kind_;
  std::string_view key_;
  std::string_view needle_;
  bool needleInNoLine_;
  LineWriter* results_;
  LineWriter* remaining_;
  ScanListener& listener_;
  std::size_t pollBytes_;
  bool fastPath_;
  bool countLines_;
  std::string lineStartNeedle_;
  // The remaining records' line end, kept here so that the reading threads
  // never look at the writer, which the writing thread owns.
  bool restCrLf_;
  std::string_view restLineEnd_;
  // Made before the reading threads start, then only read.
  std::optional<KeyFinder> finder_;
  std::optional<KeyFinder> lineStartFinder_;
  LineFacts facts_;
  const char* viewEnd_ = nullptr;
  bool viewEndsLine_ = true;
  std::vector<std::string_view> pending_;  // remaining lines of the view, not yet written
  const std::string* rest_ = nullptr;      // the view's remaining records as a reading thread set them out
  std::size_t restKept_ = 0;               // bytes of *rest_ the scan has kept
  std::size_t sincePoll_ = 0;
  ScanSummary summary_;
};

// The size of a regular file; 0 for anything else.
std::int64_t RegularFileSize(int fd) {
  struct stat info {};
  return fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : 0;
}

// The start of the list, from where `fd` stands, without moving it; at most
// `size` bytes.
std::string Sample(int fd, std::int64_t size) {
  std::string sample(static_cast<std::size_t>(std::clamp<std::int64_t>(size, 0, kSampleSize)), '\0');
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  ssize_t got;
  do {
    got = ::pread(fd, sample.data(), sample.size(), at < 0 ? 0 : at);
  } while (got < 0 && errno == EINTR);
  sample.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return sample;
}

// The blocks the reading threads take: a reader made with smaller blocks than
// its default (tests, to put line ends on every boundary) gets them here too.
std::size_t ReadAheadBlockSize(const LineReader& list) {
  return list.blockSize() < LineReader::kDefaultBlockSize ? list.blockSize() : kReadAheadBlockSize;
}

// The bytes of the list from where its descriptor stands; 0 for anything but
// a regular file that says its size.
std::int64_t BytesLeft(int fd) {
  const std::int64_t size = RegularFileSize(fd);
  if (size <= 0) return 0;
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  return at < 0 ? 0 : std::max<std::int64_t>(size - at, 0);
}

// Reads ahead on threads of its own; false when none could be started.
bool ScanReadAhead(LineReader& list, Scanner& scanner, const ScanOptions& options, std::int64_t bytes) {
  BlockReader::Settings settings;
  settings.blockSize = ReadAheadBlockSize(list);
  settings.threads = options.readAheadThreads;
  // Two buffers a thread keep it busy while the views use one; small blocks
  // (tests make them tiny, to put line ends on every boundary) get more, so
  // that the threads stay ahead rather than hand over every few bytes.
  settings.buffersPerThread = static_cast<unsigned>(
      std::clamp<std::size_t>(kReadAheadBlockSize / settings.blockSize / settings.threads, 2, 64));
  settings.tallyLineEnds = scanner.wantsTally();
  scanner.MakeFinders(Sample(list.descriptor(), bytes));
  // The judged lines of a buffer are written only by the thread that reads
  // into it, and read only while the views of its block are in use.
  std::vector<JudgedBlock> judged(BlockReader::SlotCount(settings));
  BlockReader reader(list.descriptor(), list.name(), settings,
                     [&](std::size_t slot, std::string_view lines, const LineFacts& facts) {
                       scanner.Prepare(lines, facts, judged[slot]);
                     });
  if (reader.threads() == 0) return false;
  BlockReader::View view;
  while (!scanner.done() && reader.Next(view)) {
    if (view.text.empty()) {
      scanner.Held(view.held);
    } else {
      const bool prepared = view.slot != BlockReader::kNoSlot && judged[view.slot].judged;
      scanner.Scan(view.text, view.facts, prepared ? &judged[view.slot] : nullptr);
    }
  }
  return true;
}

}  // namespace

ScanSummary RunScan(LineReader& list, SearchKind kind, std::string_view key, LineWriter* results,
                    LineWriter* remaining, ScanListener& listener, const ScanOptions& options) {
  Scanner scanner(kind, key, results, remaining, listener, options);
  if (options.readAheadThreads > 0 && list.untouched()) {
    const std::int64_t bytes = BytesLeft(list.descriptor());
    const auto block = static_cast<std::int64_t>(ReadAheadBlockSize(list));
    if (bytes > kReadAheadFromBlocks * block && ScanReadAhead(list, scanner, options, bytes)) {
      return scanner.summary();
    }
  }
  std::string_view block;
  std::size_t held = 0;
  while (!scanner.done() && list.FillSome(block, held)) {
    if (block.empty()) {
      scanner.Held(held);
      continue;
    }
    LineFacts facts;
    if (scanner.wantsTally()) {
      facts.known = true;
      facts.tally = TallyLineEnds(block.data(), block.data() + block.size());
    }
    list.Consume(scanner.Scan(block, facts, nullptr));
  }
  return scanner.summary();
}

}  // namespace tarnwell
