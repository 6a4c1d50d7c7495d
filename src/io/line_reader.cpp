#include "io/line_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "core/run_error.h"
#include "core/shell_quote.h"
#include "io/line_ends.h"
#include "io/open_file.h"
#include "io/signal_watch.h"

namespace tarnwell {

namespace {

[[noreturn]] void RaiseOutOfMemory(const std::string& name) {
  throw RunError(kOutOfMemory, name + ": out of memory for a line");
}

// ENOENT covers both a missing file and a missing directory on its path; the
// two have different error numbers, so look at the directory part.
int OpenErrno(const std::string& path, int err) {
  if (err != ENOENT) return err;
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return err;
  struct stat info {};
  const std::string directory = path.substr(0, slash);
  if (::stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return ENOTDIR;
  return err;
}

}  // namespace

LineReader LineReader::Open(const std::string& path) {
  UniqueFd fd = OpenFile(path, O_RDONLY);
  if (!fd.valid()) RaiseFileError(FileOperation::OpenForReading, OpenErrno(path, errno), ShellQuoted(path));
  return LineReader(std::move(fd), ShellQuoted(path));
}

LineReader::LineReader(UniqueFd fd, std::string name, std::size_t blockSize)
    : name_(std::move(name)), fd_(std::move(fd)) {
  blockSize_ = blockSize > 0 ? blockSize : 1;
  struct stat info {};
  mayWait_ = ::fstat(fd_.get(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISBLK(info.st_mode));
  // A regular file that reads shorter than it was when it was opened got
  // shorter meanwhile (a file whose size says 0, as those of /proc, is read
  // to its end).
  if (!mayWait_ && S_ISREG(info.st_mode) && info.st_size > 0) {
    const off_t at = ::lseek(fd_.get(), 0, SEEK_CUR);
    expected_ = at < 0 ? -1 : std::max<std::int64_t>(info.st_size - at, 0);
    if (at > 0) filePhase_ = static_cast<std::size_t>(at) % kPageSize;
  }
  // A regular file smaller than a block gets a buffer of its size, with room
  // for the read that finds its end, rather than a block's worth of memory.
  capacity_ = blockSize_;
  if (expected_ >= 0) {
    const auto wanted = static_cast<std::size_t>(expected_) + filePhase_ + 1;
    capacity_ = std::min(blockSize_, (wanted + kPageSize - 1) / kPageSize * kPageSize);
  }
  try {
    buffer_ = MakePageBuffer(capacity_);
  } catch (const std::bad_alloc&) {
    RaiseOutOfMemory(name_);
  }
}

bool LineReader::FillSome(std::string_view& lines, std::size_t& held) {
  if (begin_ >= complete_ && !eof_) {
    ReadMore();
    if (begin_ >= complete_ && !eof_) {
      lines = {};
      held = lastRead_;
      return true;
    }
  }
  lines = Fill();
  return !lines.empty();
}

std::string_view LineReader::Fill() {
  while (begin_ >= complete_) {
    if (eof_) {
      complete_ = end_;
      return {buffer_.get() + begin_, end_ - begin_};
    }
    ReadMore();
  }
  return {buffer_.get() + begin_, complete_ - begin_};
}

void LineReader::ReadMore() {
  // Only the unfinished line is left; move it to the front, or make room for a
  // line longer than the buffer.
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    if (cutLine_ != std::string_view::npos) cutLine_ -= begin_;
    begin_ = 0;
  }
  if (capacity_ > blockSize_ && end_ < blockSize_ / 2) {
    // A long line has gone by: give its room back.
    PageBuffer smaller;
    try {
      smaller = MakePageBuffer(blockSize_);
    } catch (const std::bad_alloc&) {
      RaiseOutOfMemory(name_);
    }
    std::memcpy(smaller.get(), buffer_.get(), end_);
    buffer_ = std::move(smaller);
    capacity_ = blockSize_;
  }
  if (end_ == capacity_ && !CutTheLongLine()) {
    PageBuffer bigger;
    try {
      if (capacity_ > SIZE_MAX / 2) throw std::bad_alloc();
      bigger = MakePageBuffer(capacity_ * 2);
    } catch (const std::bad_alloc&) {
      RaiseOutOfMemory(name_);
    }
    std::memcpy(bigger.get(), buffer_.get(), end_);
    buffer_ = std::move(bigger);
    capacity_ *= 2;
  }
  LineUpWithTheFile();

  const std::size_t oldEnd = end_;
  ssize_t got;
  for (;;) {
    // A pipe, terminal or socket may have nothing yet (a named pipe even no
    // writer, when read() would say end of file at once): wait for bytes or
    // the end in a wait that a termination signal ends.
    if (mayWait_ && !WaitForBytes()) {
      EndBeforeTheUnfinishedLine();
      return;
    }
    // Into the room of a long line no more than a default block at a time, so
    // that a scan hears of every MiB of it (FillSome).
    got = ::read(fd_.get(), buffer_.get() + end_,
                 std::min(capacity_ - end_, std::max(blockSize_, kDefaultBlockSize)));
    if (got >= 0 || errno != EINTR) break;
    if (const int signal = PendingTermination(); signal != 0) throw TerminationRequest{signal};
  }
  if (got < 0) RaiseFileError(FileOperation::Read, errno, name_);
  lastRead_ = static_cast<std::size_t>(got);
  readSoFar_ += got;
  filePhase_ = (filePhase_ + static_cast<std::size_t>(got)) % kPageSize;
  if (got == 0 && expected_ >= 0 && readSoFar_ < expected_) {
    // What is left of the line that was cut goes nowhere.
    begin_ = complete_ = end_ = 0;
    eof_ = true;
    throw RunError(kDeviceIoError, name_ + ": the file got shorter while it was read");
  }
  if (got == 0) {
    eof_ = true;
    dropping_ = false;
    complete_ = end_;
    return;
  }
  end_ += DropNuls(buffer_.get() + end_, static_cast<std::size_t>(got));
  if (dropping_) {
    DropTheRestOfTheCutLine(oldEnd);
    if (dropping_) {
      complete_ = begin_;
      if (const int signal = PendingTermination(); signal != 0) throw TerminationRequest{signal};
      return;
    }
  }

  // Look for the last line end among the new bytes, and at the old last byte,
  // which may be a CR that was waiting to learn whether an LF follows it.
  const std::size_t from = std::max(begin_, oldEnd > 0 ? oldEnd - 1 : 0);
  const char* base = buffer_.get();
  const char* last = FindLastLineEnd(base + from, base + end_);
  if (last == nullptr) {
    complete_ = begin_;
    // However long the line, a request to end the program is not kept waiting.
    if (const int signal = PendingTermination(); signal != 0) throw TerminationRequest{signal};
    return;
  }
  if (*last == '\r' && last + 1 == base + end_) {
    // The next read may bring the LF that belongs to this CR: stop at the line
    // end before it.
    // Bytes before `from` hold no line end: they were all consumed up to there.
    const char* before = FindLastLineEnd(base + from, last);
    complete_ = before == nullptr ? begin_ : static_cast<std::size_t>(before + 1 - base);
    return;
  }
  complete_ = static_cast<std::size_t>(last + 1 - base);
}

// Moves the unfinished line, which ReadMore put at the front, so that the
// next read lands at the same place in a page of the buffer as it starts in
// a page of the file, where that leaves a page of room for the read.
void LineReader::LineUpWithTheFile() {
  const std::size_t unfinished = end_ - begin_;
  const std::size_t shift = (filePhase_ + kPageSize - unfinished % kPageSize) % kPageSize;
  if (begin_ != 0 || shift == 0 || capacity_ < shift + unfinished + kPageSize) return;
  std::memmove(buffer_.get() + shift, buffer_.get(), unfinished);
  begin_ = shift;
  end_ = shift + unfinished;
  if (cutLine_ != std::string_view::npos) cutLine_ += shift;
}

// The buffer is full of one unfinished line (ReadMore moved it to the
// front). Where that line is longer than the limit, keeps its first `limit_`
// bytes, and a CR that already ends it, and drops the rest as it comes, in
// place of growing the buffer: true then.
bool LineReader::CutTheLongLine() {
  if (limit_ == 0) return false;
  const bool endsWithCr = end_ > begin_ && buffer_[end_ - 1] == '\r';
  if (end_ - begin_ - (endsWithCr ? 1 : 0) <= limit_) return false;
  end_ = begin_ + limit_;
  if (endsWithCr) buffer_[end_++] = '\r';
  dropping_ = !endsWithCr;
  cutLine_ = begin_;
  complete_ = begin_;
  return true;
}

// Of the bytes a read brought after `oldEnd`, drops those before the first
// line end: they belong to the line that was cut.
void LineReader::DropTheRestOfTheCutLine(std::size_t oldEnd) {
  const char* base = buffer_.get();
  const char* lineEnd = FindLineEnd(base + oldEnd, base + end_);
  if (lineEnd == base + end_) {
    end_ = oldEnd;
    return;
  }
  const std::size_t kept = static_cast<std::size_t>(base + end_ - lineEnd);
  std::memmove(buffer_.get() + oldEnd, lineEnd, kept);
  end_ = oldEnd + kept;
  dropping_ = false;
}

// False when the owner's check, made while no byte comes, ends the list.
bool LineReader::WaitForBytes() {
  if (!whileWaiting_) {
    AwaitReady(fd_.get(), POLLIN);
    return true;
  }
  while (!AwaitReady(fd_.get(), POLLIN, kWaitCheckInterval)) {
    if (!whileWaiting_()) return false;
  }
  return true;
}

// Only the unfinished line is in the buffer (ReadMore moved it to the front).
// A CR as its last byte already ends a line; anything else is a line that
// has not fully arrived, and goes.
void LineReader::EndBeforeTheUnfinishedLine() {
  if (end_ == 0 || buffer_[end_ - 1] != '\r') {
    end_ = begin_;
    cutLine_ = std::string_view::npos;
  }
  dropping_ = false;
  complete_ = end_;
  eof_ = true;
}

bool LineReader::Next(std::string_view& line) {
  LineEnd end;
  return Next(line, end);
}

bool LineReader::Next(std::string_view& line, LineEnd& lineEnd) {
  const std::string_view text = Fill();
  if (text.empty()) return false;
  const char* p = text.data();
  const char* end = p + text.size();
  const char* stop = FindLineEnd(p, end);
  line = std::string_view(p, static_cast<std::size_t>(stop - p));
  cut_ = false;
  if (cutLine_ != std::string_view::npos && p == buffer_.get() + cutLine_) {
    cut_ = true;
    cutLine_ = std::string_view::npos;
  }
  if (limit_ > 0 && line.size() > limit_) {
    cut_ = true;
    line = line.substr(0, limit_);
  }
  const std::size_t endLength = stop == end ? 0 : LineEndLength(stop, end);
  lineEnd = endLength == 0 ? LineEnd::None : endLength == 2 ? LineEnd::CrLf : *stop == '\n' ? LineEnd::Lf : LineEnd::Cr;
  Consume(static_cast<std::size_t>(stop - p) + endLength);
  return true;
}

}  // namespace tarnwell
