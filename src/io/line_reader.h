#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "io/page_buffer.h"
#include "io/unique_fd.h"

namespace tarnwell {

// Reads a text file one line at a time through a large buffer. A line ends at
// CR LF, at CR alone or at LF alone; the line end is not part of the line; NUL
// bytes are dropped; the last line needs no line end. Lines of any length.
class LineReader {
 public:
  // Big enough that a scan of a list in the page cache spends its time judging
  // lines rather than in read(), small enough that what one read brings is
  // still in the core's cache when it is judged (on one core 256 KiB was 8 %
  // faster than 1 MiB); grown only for a line longer than this.
  static constexpr std::size_t kDefaultBlockSize = std::size_t{256} << 10;

  // Opens `path` for reading; throws RunError (53 missing file, 76 missing
  // directory, 75 refused, ...) when it cannot. The open never waits; a named
  // pipe without a writer is waited for by the first read.
  static LineReader Open(const std::string& path);
  // Takes ownership of an open descriptor (standard input, a pipe, a file).
  // `blockSize` is how much one read() asks for; tests make it tiny to put
  // line ends on every block boundary.
  explicit LineReader(UniqueFd fd, std::string name = {}, std::size_t blockSize = kDefaultBlockSize);

  // Gives the next line; false at the end of the file. The view stays valid
  // until the next call. Read failures throw RunError; a termination signal
  // while a read waits throws TerminationRequest.
  bool Next(std::string_view& line);
  // How the line that Next gave ended.
  enum class LineEnd { CrLf, Lf, Cr, None };
  // As Next, and how the line ended (None: the file's last line, without one).
  bool Next(std::string_view& line, LineEnd& end);

  // With a limit, Next gives no line longer than `limit` bytes: a longer one
  // is given as its first `limit` bytes, cut() says so, and the rest of it is
  // read and dropped, so that the buffer never grows for it beyond twice the
  // limit or the block size. For readers of whole lines (Next), not for the
  // bulk view. 0, the default: lines of any length, held whole.
  void LimitLines(std::size_t limit) { limit_ = limit; }
  // True when the line that Next gave last was longer than the limit.
  bool cut() const { return cut_; }

  // While a read waits for a pipe or a terminal, `check` is called about
  // every kWaitCheckInterval (the scan's keyboard check, so that keys act as
  // they do between two lines). When it gives false the list ends there: the
  // whole lines read so far are still given, the line still arriving is not.
  static constexpr std::chrono::milliseconds kWaitCheckInterval{50};
  void CheckWhileWaiting(std::function<bool()> check) { whileWaiting_ = std::move(check); }

  // Bulk access for scanners that judge many lines per call. Gives the buffered
  // text ahead, cut after the last line end whose kind is already known: whole
  // lines, each with its line end, and at the end of the file also the last line
  // without one. Empty only at the end of the file. Within the view a CR that is
  // followed by an LF ends the line together with it; a CR as the view's last
  // byte is a line end of its own. The view stays valid until the next call of
  // Fill, Next or Consume.
  std::string_view Fill();
  // As Fill, but false at the end of the file, and after a read that ended no
  // line it gives back at once, with `lines` empty and `held` the bytes that
  // read brought, so that a scan can look at the keyboard however long the
  // line is.
  bool FillSome(std::string_view& lines, std::size_t& held);
  // Marks the first `count` bytes of the last Fill view as used; `count` must
  // fall on a line boundary of that view.
  void Consume(std::size_t count) { begin_ += count; }

  // How messages name the file: the path quoted (ShellQuoted) when Open made
  // it, else the name the owner gave.
  const std::string& name() const { return name_; }
  // For a reader that reads the same descriptor in its own way (BlockReader):
  // the descriptor, which stays owned here, how much one read asks for, and
  // whether anything has been read yet.
  int descriptor() const { return fd_.get(); }
  std::size_t blockSize() const { return blockSize_; }
  bool untouched() const { return end_ == 0 && !eof_; }

 private:
  void ReadMore();
  bool WaitForBytes();
  void EndBeforeTheUnfinishedLine();
  void LineUpWithTheFile();
  bool CutTheLongLine();
  void DropTheRestOfTheCutLine(std::size_t oldEnd);

  std::string name_;
  UniqueFd fd_;
  PageBuffer buffer_;
  std::size_t blockSize_ = kDefaultBlockSize;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;       // first unused byte
  std::size_t complete_ = 0;    // end of the whole lines known so far
  std::size_t end_ = 0;         // end of the bytes read (NUL bytes already taken out)
  std::size_t lastRead_ = 0;    // bytes the last read brought
  std::int64_t expected_ = -1;  // a regular file's bytes from where reading began; -1: not one
  std::int64_t readSoFar_ = 0;
  std::size_t filePhase_ = 0;  // where in a page of the file the next read starts
  bool eof_ = false;
  bool mayWait_ = false;  // not a regular file: a read may have to wait
  std::function<bool()> whileWaiting_;

  std::size_t limit_ = 0;                         // LimitLines; 0: none
  std::size_t cutLine_ = std::string_view::npos;  // where the line cut at the limit begins
  bool dropping_ = false;                         // the rest of that line is still arriving
  bool cut_ = false;                              // the line Next gave last was cut
};

}  // namespace tarnwell
