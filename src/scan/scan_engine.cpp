#include "scan/scan_engine.h"

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "io/block_reader.h"
#include "io/line_ends.h"
#include "io/line_reader.h"
#include "io/line_writer.h"
#include "core/key_finder.h"
#include "core/match_record.h"

namespace tarnwell {

void ScanListener::Listed(std::string_view) {}

void ScanListener::RouteFound(std::string_view text, LineWriter* results) {
  if (results != nullptr) results->WriteLine(text);
}

bool ScanListener::ContinueAfterLine() { return true; }

unsigned ScanOptions::DefaultReadAheadThreads() {
  // A few readers copy from the page cache faster than one thread can; more
  // than that only contend.
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u);
}

namespace {

// A text that every line must contain to be anything but NotListed with the
// line as read. The key must occur in the line's field; a field is a piece of
// the line plus, for some kinds, one appended character, which can only be the
// key's last one. Empty when every line has to be judged.
std::string_view Needle(SearchKind kind, std::string_view key) {
  switch (kind) {
    case SearchKind::Route:
    case SearchKind::RoutePrefix:
      if (key.ends_with(' ')) key.remove_suffix(1);
      break;
    case SearchKind::HRoute:
    case SearchKind::Grid:
      if (key.ends_with('.')) key.remove_suffix(1);
      break;
    case SearchKind::City:
    case SearchKind::State:
    case SearchKind::Zip:
      break;
  }
  return key;
}

// The key finder of one scan, made from the first block of the list (which
// tells which of the needle's bytes are rare) and then shared by every thread.
class FinderGate {
 public:
  // `lineStartNeedle`: an LF and the needle, for kinds whose needle counts
  // only at a line start; empty for the others.
  FinderGate(std::string_view needle, std::string_view lineStartNeedle)
      : needle_(needle), lineStartNeedle_(lineStartNeedle) {}

  const KeyFinder& Make(std::string_view sample) {
    {
      const std::lock_guard lock(mutex_);
      if (!finder_) {
        sample = sample.substr(0, std::size_t{256} << 10);
        finder_.emplace(needle_, sample);
        if (!lineStartNeedle_.empty()) lineStartFinder_.emplace(lineStartNeedle_, sample);
      }
    }
    made_.notify_all();
    return *finder_;
  }

  const KeyFinder& Wait() {
    std::unique_lock lock(mutex_);
    made_.wait(lock, [&] { return finder_.has_value(); });
    return *finder_;
  }

  // After Make or Wait: the finder of the LF and the needle, or nullptr.
  const KeyFinder* lineStartFinder() const { return lineStartFinder_ ? &*lineStartFinder_ : nullptr; }

 private:
  std::string_view needle_;
  std::string_view lineStartNeedle_;
  std::mutex mutex_;
  std::condition_variable made_;
  std::optional<KeyFinder> finder_;
  std::optional<KeyFinder> lineStartFinder_;
};

// A line of a block that holds the needle and is not simply NotListed as read,
// judged on a reading thread. `start` and `next` are offsets from the start of
// the block's lines, the text's from the start of JudgedBlock::texts.
struct JudgedLine {
  std::uint32_t start;
  std::uint32_t next;  // the start of the following line
  std::uint32_t textStart;
  std::uint32_t textLength;
  MatchOutcome outcome;
};

// What a reading thread found in one block: its judged lines in order, their
// texts one after the other (copied while the thread has them in its cache,
// so that the writing thread reads them in one sweep), and how far it looked
// (the rest, when it found too many, is left to the scan). Each on cache lines
// of its own: the reading threads fill neighbouring ones at the same time, and
// on a list with many hits a shared line went back and forth between them on
// every hit.
//
// Where the hits lie close together, the remaining records of
// [0, upTo) are also set out in `rest`, exactly as the scan would write them
// (the lines as read, and the texts of judged lines that are NotListed, each
// with the writer's line end): the scan then writes them in one piece rather
// than in thousands, which costs the kernel far less.
struct alignas(64) JudgedBlock {
  std::vector<JudgedLine> lines;
  std::string texts;
  std::size_t upTo = 0;
  std::string rest;
  bool restSetOut = false;
};

// Where a block's judged lines lie less than this apart on average, its
// remaining records are set out in one piece (JudgedBlock::rest): against
// writing the pieces between them straight from the list, that was 7-9 %
// faster at 2.7 KB apart and a third faster at 300 bytes. Farther apart the
// pieces are large, and writing them as they lie costs no copy.
constexpr std::size_t kSetOutRestBelow = 4096;

// Most judged lines and text bytes kept for one block: bound the memory when
// nearly every line holds the needle.
constexpr std::size_t kMaxJudgedLines = 4096;
constexpr std::size_t kMaxJudgedText = std::size_t{256} << 10;

// The first line at or after the line start `p` that begins with the needle,
// in lines where every line but the first follows an LF: found as the LF and
// the needle, so that the needle elsewhere in a line starts no comparison.
const char* FindAtLineStart(const char* p, const char* begin, const char* end, std::string_view needle,
                            const KeyFinder& lineStartFinder) {
  if (p == begin) {
    if (static_cast<std::size_t>(end - p) >= needle.size() && std::memcmp(p, needle.data(), needle.size()) == 0) {
      return p;
    }
  } else {
    --p;  // the LF before the line start
  }
  const char* hit = lineStartFinder.Find(p, end);
  return hit == nullptr ? nullptr : hit + 1;
}

// Judges, on a reading thread, the lines of one block that hold the needle.
// `lineStartFinder`: given for a route prefix, whose lines are NotListed as
// read unless they begin with the needle, when every line end of the block
// ends in LF.
void JudgeBlock(SearchKind kind, std::string_view key, std::string_view needle, const KeyFinder& finder,
                const KeyFinder* lineStartFinder, std::string_view lines, JudgedBlock& judged) {
  judged.lines.clear();
  judged.texts.clear();
  judged.upTo = 0;
  const char* begin = lines.data();
  const char* end = begin + lines.size();
  const char* p = begin;
  while (p < end) {
    const char* hit = lineStartFinder != nullptr ? FindAtLineStart(p, begin, end, needle, *lineStartFinder)
                                                 : finder.Find(p, end);
    if (hit == nullptr) break;
    // A route prefix counts only at the start of a line, and the line is
    // written as read either way: a hit anywhere else says nothing.
    if (kind == SearchKind::RoutePrefix && hit != begin && hit[-1] != '\r' && hit[-1] != '\n') {
      p = hit + 1;
      continue;
    }
    const char* before = FindLastLineEnd(p, hit);
    const char* lineStart = before == nullptr ? p : before + 1;
    const char* stop = FindLineEnd(hit + needle.size(), end);
    const char* next = stop == end ? end : stop + LineEndLength(stop, end);
    const std::string_view line(lineStart, static_cast<std::size_t>(stop - lineStart));
    const MatchResult result = MatchRecord(kind, key, line);
    if (result.outcome != MatchOutcome::NotListed || result.text.size() != line.size()) {
      if (judged.lines.size() == kMaxJudgedLines || judged.texts.size() + result.text.size() > kMaxJudgedText) {
        judged.upTo = static_cast<std::size_t>(lineStart - begin);
        return;
      }
      judged.lines.push_back({static_cast<std::uint32_t>(lineStart - begin), static_cast<std::uint32_t>(next - begin),
                              static_cast<std::uint32_t>(judged.texts.size()),
                              static_cast<std::uint32_t>(result.text.size()), result.outcome});
      judged.texts += result.text;
    }
    p = next;
  }
  judged.upTo = lines.size();
}

// What is known of a view of whole lines before it is scanned.
struct ViewFacts {
  LineEndTally tally;
  bool noCarriageReturn = false;  // false also when not known
};

constexpr std::size_t kReadAheadBlockSize = std::size_t{512} << 10;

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
        lineStartNeedle_(kind == SearchKind::RoutePrefix && !needle_.empty() ? "\n" + std::string(needle_) : ""),
        gate_(needle_, lineStartNeedle_) {}

  // Judges the lines of `block` (whole lines, as LineReader::Fill gives them),
  // using what a reading thread judged of it when there is that; returns the
  // bytes used.
  std::size_t Scan(std::string_view block, const ViewFacts& facts, const JudgedBlock* judged) {
    facts_ = facts;
    const PendingFlush flushAtEnd{*this};
    const char* begin = block.data();
    const char* end = begin + block.size();
    viewEnd_ = end;
    viewEndsLine_ = begin == end || end[-1] == '\n' || end[-1] == '\r';
    const char* stop = !fastPath_ ? ScanEach(begin, end)
                       : judged   ? ScanJudged(begin, end, *judged)
                                  : ScanFast(begin, end);
    // The lines read are those before where the scan stopped; only the list's
    // last line can lack a line end.
    if (stop == end) {
      summary_.linesRead += facts.tally.count + (viewEndsLine_ ? 0 : 1);
    } else {
      summary_.linesRead += TallyLineEnds(begin, stop).count;
    }
    return static_cast<std::size_t>(stop - begin);
  }

  // Called on a reading thread for each block: judges the lines that hold the
  // needle, so that the scan only has to write them.
  void Prepare(std::size_t index, std::string_view lines, const LineEndTally& tally, bool noCarriageReturn,
               JudgedBlock& judged) {
    judged.lines.clear();
    judged.texts.clear();
    judged.upTo = 0;
    judged.rest.clear();
    judged.restSetOut = false;
    if (!fastPath_) return;
    if (needleInNoLine_) {
      judged.upTo = lines.size();
      return;
    }
    const KeyFinder& finder = index == 0 ? gate_.Make(lines) : gate_.Wait();
    const bool endsInLf = tally.allCrLf || noCarriageReturn;
    JudgeBlock(kind_, key_, needle_, finder, endsInLf ? gate_.lineStartFinder() : nullptr, lines, judged);
    if (remaining_ != nullptr && AsIsFor(*remaining_, tally, noCarriageReturn) &&
        judged.upTo < (judged.lines.size() + 1) * kSetOutRestBelow) {
      SetOutRest(lines, judged);
    }
  }

  bool done() const { return summary_.routeFound || summary_.stopped; }
  const ScanSummary& summary() const { return summary_; }

 private:
  // The remaining lines of a view go out together when the view is done, or
  // before any other line reaches that file; also when a failure unwinds the
  // scan, so that the file holds every line before the failure (as the
  // writer's own buffer does).
  struct PendingFlush {
    Scanner& scanner;
    ~PendingFlush() {
      if (std::uncaught_exceptions() == 0) {
        scanner.EndRest();
        return;
      }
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
      const char* hit = needleInNoLine_ ? nullptr : Find(p, end);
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
  // between them in bulk; whatever it left unjudged is scanned here.
  const char* ScanJudged(const char* begin, const char* end, const JudgedBlock& judged) {
    const char* p = begin;
    // What the scan keeps of [begin, upTo) is counted off the set-out rest
    // and written from it when the view is done or the scan stops.
    if (judged.restSetOut) {
      rest_ = &judged.rest;
      restKept_ = 0;
    }
    for (const JudgedLine& line : judged.lines) {
      p = PassOver(p, begin + line.start);
      if (done()) return p;
      p = Write(p, begin + line.next,
                {line.outcome, std::string_view(judged.texts.data() + line.textStart, line.textLength)});
      if (done()) return p;
    }
    p = PassOver(p, begin + judged.upTo);
    if (done()) return p;
    EndRest();
    return ScanFast(p, end);
  }

  const char* Find(const char* p, const char* end) {
    // The first block of the list tells which of the needle's bytes are rare.
    if (!finder_) finder_ = &gate_.Make(std::string_view(p, static_cast<std::size_t>(end - p)));
    return finder_->Find(p, end);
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
          const bool asIs = result.text.data() == p && textEnd < next && (*textEnd == '\r' || *textEnd == '\n') &&
                            IsAsIs(p, next);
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
    // Only the last line of the list can lack a line end. (Looking at the
    // byte only there spares a cache miss for each result: the reading
    // threads touched the view, this one did not.)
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
    if (AsIsFor(*remaining_, facts_.tally, facts_.noCarriageReturn)) return true;
    if (remaining_->lineEnd() == LineWriter::LineEnd::CrLf) return TallyLineEnds(p, end).allCrLf;
    return NoCarriageReturn(p, end);
  }

  // Whether lines with these facts already end as `writer` ends them.
  static bool AsIsFor(const LineWriter& writer, const LineEndTally& tally, bool noCarriageReturn) {
    return writer.lineEnd() == LineWriter::LineEnd::CrLf ? tally.allCrLf : noCarriageReturn;
  }

  // On a reading thread: sets out the remaining records of [0, upTo) of a
  // block whose line ends are the remaining writer's, as the scan keeps them.
  void SetOutRest(std::string_view lines, JudgedBlock& judged) const {
    const std::string_view lineEnd = remaining_->lineEndText();
    // At most the lines themselves and a line end for each changed line: one
    // allocation, kept for the slot's later blocks.
    judged.rest.reserve(judged.upTo + judged.lines.size() * lineEnd.size());
    std::size_t at = 0;
    for (const JudgedLine& line : judged.lines) {
      judged.rest.append(lines.substr(at, line.start - at));
      if (line.outcome == MatchOutcome::NotListed) {
        judged.rest.append(judged.texts, line.textStart, line.textLength);
        judged.rest.append(lineEnd);
      }
      at = line.next;
    }
    judged.rest.append(lines.substr(at, judged.upTo - at));
    judged.restSetOut = true;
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
  std::string lineStartNeedle_;
  FinderGate gate_;
  const KeyFinder* finder_ = nullptr;
  ViewFacts facts_;
  const char* viewEnd_ = nullptr;
  bool viewEndsLine_ = true;
  std::vector<std::string_view> pending_;  // remaining lines of the view, not yet written
  const std::string* rest_ = nullptr;      // the view's remaining records as a reading thread set them out
  std::size_t restKept_ = 0;               // bytes of *rest_ the scan has kept
  std::size_t sincePoll_ = 0;
  ScanSummary summary_;
};

}  // namespace

namespace {

bool IsRegularFile(int fd) {
  struct stat info {};
  return fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

ScanSummary RunScan(LineReader& list, SearchKind kind, std::string_view key, LineWriter* results,
                    LineWriter* remaining, ScanListener& listener, const ScanOptions& options) {
  Scanner scanner(kind, key, results, remaining, listener, options);
  if (options.readAheadThreads > 0 && list.untouched() && IsRegularFile(list.descriptor())) {
    // Blocks far larger than this gain nothing and cost memory in every slot.
    const std::size_t blockSize = std::min(list.blockSize(), kReadAheadBlockSize);
    // With a remaining-records file the scan's own thread, which writes it, is
    // the slower side, and where hits are dense each slot also holds the
    // block's remaining records: one thread and one slot fewer keep memory
    // flat (under 8 MB) at the same speed.
    const unsigned threads =
        remaining != nullptr ? std::max(options.readAheadThreads - 1, 1u) : options.readAheadThreads;
    const std::size_t spareSlots = remaining != nullptr ? 1 : 2;
    std::vector<JudgedBlock> judged;
    std::optional<BlockReader> reader;
    // The judged lines of a slot are written only by the thread that reads
    // into it, and read only while the views of its block are in use.
    judged.resize(BlockReader::SlotCount(blockSize, threads, spareSlots));
    reader.emplace(list.descriptor(), list.name(), blockSize, threads, spareSlots,
                   [&](std::size_t index, std::size_t slot, std::string_view lines, const LineEndTally& tally,
                       bool noCarriageReturn) {
                     scanner.Prepare(index, lines, tally, noCarriageReturn, judged[slot]);
                   });
    BlockReader::View view;
    while (!scanner.done() && reader->Next(view)) {
      scanner.Scan(view.text, {view.tally, view.noCarriageReturn},
                   view.slot == BlockReader::kNoSlot ? nullptr : &judged[view.slot]);
    }
    reader.reset();  // the reading threads end before what they write into goes
    return scanner.summary();
  }
  while (!scanner.done()) {
    const std::string_view block = list.Fill();
    if (block.empty()) break;
    const ViewFacts facts{TallyLineEnds(block.data(), block.data() + block.size()), false};
    list.Consume(scanner.Scan(block, facts, nullptr));
  }
  return scanner.summary();
}

}  // namespace tarnwell
