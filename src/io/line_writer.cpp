#include "io/line_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "core/run_error.h"
#include "core/shell_quote.h"
#include "core/terminal_glyphs.h"
#include "io/open_file.h"
#include "io/signal_watch.h"
#include "io/write_all.h"

namespace tarnwell {

namespace {

constexpr std::size_t kBufferSize = std::size_t{256} << 10;

}  // namespace

LineWriter LineWriter::Open(const std::string& path, Mode mode, LineEnd lineEnd, mode_t createMode) {
  LineWriter writer = OpenKeepingContent(path, mode, lineEnd, createMode);
  writer.StartEmpty();
  return writer;
}

LineWriter LineWriter::OpenKeepingContent(const std::string& path, Mode mode, LineEnd lineEnd,
                                          mode_t createMode) {
  UniqueFd fd = OpenFile(path, O_WRONLY | O_CREAT | (mode == Mode::Append ? O_APPEND : 0), createMode);
  if (!fd.valid()) {
    RaiseFileError(mode == Mode::Append ? FileOperation::OpenForAppending : FileOperation::OpenForWriting,
                   errno, ShellQuoted(path));
  }
  LineWriter writer(std::move(fd), ShellQuoted(path), lineEnd);
  writer.emptyOnStart_ = mode == Mode::Replace;
  return writer;
}

void LineWriter::StartEmpty() {
  if (!emptyOnStart_) return;
  emptyOnStart_ = false;
  struct stat info {};
  if (::fstat(fd_.get(), &info) != 0) RaiseFileError(FileOperation::OpenForWriting, errno, name_);
  // As O_TRUNC would: only a regular file has content to lose. One already
  // empty (just created, most often) is left alone: on ext4 a truncation to
  // size 0 makes the close wait on the writeback of all that follows it.
  if (S_ISREG(info.st_mode) && info.st_size != 0 && ::ftruncate(fd_.get(), 0) != 0) {
    RaiseFileError(FileOperation::OpenForWriting, errno, name_);
  }
}

LineWriter LineWriter::Wrap(int fd, std::string name, LineEnd lineEnd) {
  UniqueFd copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (!copy.valid()) RaiseFileError(FileOperation::OpenForWriting, errno, name);
  return LineWriter(std::move(copy), std::move(name), lineEnd);
}

LineWriter LineWriter::Adopt(UniqueFd fd, std::string name, LineEnd lineEnd) {
  return LineWriter(std::move(fd), std::move(name), lineEnd);
}

LineWriter::LineWriter(UniqueFd fd, std::string name, LineEnd lineEnd)
    : name_(std::move(name)), fd_(std::move(fd)), toTerminal_(::isatty(fd_.get()) == 1), lineEnd_(lineEnd) {
  try {
    buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
  } catch (const std::bad_alloc&) {
    throw RunError(kOutOfMemory, name_ + ": out of memory for the write buffer");
  }
}

LineWriter::~LineWriter() {
  if (!fd_.valid() || failed_) return;
  try {
    Flush();
  } catch (...) {
    // A destructor may run while another error unwinds; that error wins.
  }
}

void LineWriter::WriteOut(const char* p, std::size_t n) {
  if (!toTerminal_) return WriteAsIs({p, n});
  WriteAsIs(TerminalGlyphs({p, n}, LineEndBytes::Kept));
}

void LineWriter::WriteAsIs(std::string_view bytes) {
  std::size_t written = 0;
  int err = 0;
  try {
    err = WriteAll(fd_.get(), bytes, &written);
  } catch (const TerminationRequest&) {
    NoteWritten(bytes.substr(0, written));
    failed_ = true;
    used_ = 0;
    CutBackToLastLineEnd();
    throw;
  }
  NoteWritten(bytes.substr(0, written));
  if (err != 0) Fail(err);
}

void LineWriter::NoteWritten(std::string_view bytes) {
  const std::size_t last = bytes.rfind('\n');
  sinceLineEnd_ = last == std::string_view::npos ? sinceLineEnd_ + bytes.size() : bytes.size() - last - 1;
}

// Only a regular file can be cut; where it ends is where this descriptor's
// writes ended (for an appended file too: each write moves the offset to the
// end).
void LineWriter::CutBackToLastLineEnd() noexcept {
  if (sinceLineEnd_ == 0) return;
  struct stat info {};
  if (::fstat(fd_.get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  const off_t at = ::lseek(fd_.get(), 0, SEEK_CUR);
  if (at < 0 || static_cast<std::uintmax_t>(at) < sinceLineEnd_) return;
  if (::ftruncate(fd_.get(), at - static_cast<off_t>(sinceLineEnd_)) == 0) {
    ::lseek(fd_.get(), at - static_cast<off_t>(sinceLineEnd_), SEEK_SET);
    sinceLineEnd_ = 0;
  }
}

void LineWriter::Fail(int err) {
  failed_ = true;
  used_ = 0;
  CutBackToLastLineEnd();
  if (err == EPIPE) {
    throw ReaderGone(ErrorNumberFromErrno(FileOperation::Write, err), name_ + ": " + std::strerror(err));
  }
  RaiseFileError(FileOperation::Write, err, name_);
}

void LineWriter::WriteLinesGathered(std::span<const std::string_view> pieces) {
  if (failed_) return;  // the failure is told already; no line may follow the gap
  std::size_t total = 0;
  for (std::string_view piece : pieces) total += piece.size();
  // A terminal gets glyphs, converted a piece at a time; little in all, or
  // small pieces, go through the buffer.
  const bool small =
      used_ + total <= kBufferSize || total < kBufferSize / 2 || total < pieces.size() * kGatherAtLeast;
  if (toTerminal_ || small) {
    for (std::string_view piece : pieces) WriteLines(piece);
    return;
  }
  Flush();
  std::vector<iovec> vectors;
  vectors.reserve(std::min<std::size_t>(pieces.size(), IOV_MAX));
  std::size_t next = 0;  // the first piece not yet in `vectors`
  std::size_t skip = 0;  // bytes of vectors.front() already written
  while (next < pieces.size() || !vectors.empty()) {
    while (next < pieces.size() && vectors.size() < IOV_MAX) {
      vectors.push_back({const_cast<char*>(pieces[next].data()), pieces[next].size()});
      ++next;
    }
    vectors.front().iov_base = static_cast<char*>(vectors.front().iov_base) + skip;
    vectors.front().iov_len -= skip;
    skip = 0;
    if (PendingTermination() != 0) {
      // The program is ending: the rest goes the one way that knows how
      // long it may still wait.
      for (const iovec& v : vectors) WriteOut(static_cast<const char*>(v.iov_base), v.iov_len);
      for (; next < pieces.size(); ++next) WriteOut(pieces[next].data(), pieces[next].size());
      return;
    }
    const ssize_t put = ::writev(fd_.get(), vectors.data(), static_cast<int>(vectors.size()));
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    if (put == 0) Fail(ENOSPC);
    // Drop what was written; a piece written in part stays, with its rest.
    auto left = static_cast<std::size_t>(put);
    std::size_t done = 0;
    while (done < vectors.size() && left >= vectors[done].iov_len) {
      NoteWritten({static_cast<const char*>(vectors[done].iov_base), vectors[done].iov_len});
      left -= vectors[done++].iov_len;
    }
    if (left > 0) NoteWritten({static_cast<const char*>(vectors[done].iov_base), left});
    vectors.erase(vectors.begin(), vectors.begin() + static_cast<std::ptrdiff_t>(done));
    skip = left;
  }
}

void LineWriter::WriteStyledLine(std::span<const StyledPiece> pieces) {
  if (failed_) return;  // the failure is told already; no line may follow the gap
  constexpr std::string_view kPlainStyle = "\x1b[m";
  std::string line;
  for (const StyledPiece& piece : pieces) {
    if (piece.text.empty()) continue;  // nothing to show in a style
    line += piece.style;
    if (toTerminal_) {
      line += TerminalGlyphs(piece.text);
    } else {
      line += piece.text;
    }
    if (!piece.style.empty()) line += kPlainStyle;
  }
  if (!toTerminal_) {
    WriteLine(line);
    return;
  }
  // Shown as glyphs already: past the conversion that the buffer's bytes get.
  Flush();
  line += lineEndText();
  WriteAsIs(line);
}

void LineWriter::Append(std::string_view bytes) {
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void LineWriter::WriteLine(std::string_view text) {
  if (failed_) return;  // the failure is told already; no line may follow the gap
  const std::string_view end = lineEndText();
  if (used_ + text.size() + end.size() > kBufferSize) {
    Flush();
    if (text.size() + end.size() > kBufferSize) {
      // Too long to buffer: the text and its line end go straight out in one
      // system call, so that another program appending to the same file
      // cannot put its lines between them.
      const std::string_view line[] = {text, end};
      WriteLinesGathered(line);
      return;
    }
  }
  Append(text);
  Append(end);
}

void LineWriter::WriteLines(std::string_view lines) {
  if (failed_) return;  // the failure is told already; no line may follow the gap
  if (used_ + lines.size() <= kBufferSize) {
    Append(lines);
    return;
  }
  Flush();
  if (lines.size() >= kBufferSize / 2) {
    WriteOut(lines.data(), lines.size());
  } else {
    Append(lines);
  }
}

void LineWriter::Flush() {
  if (!fd_.valid() || used_ == 0 || failed_) return;
  const std::size_t n = used_;
  used_ = 0;
  WriteOut(buffer_.get(), n);
}

void LineWriter::Sync() {
  Flush();
  if (::fsync(fd_.get()) != 0 && errno != EINVAL && errno != EROFS) Fail(errno);
}

void LineWriter::Close() {
  if (!fd_.valid()) return;
  Flush();
  if (const int err = fd_.Close(); err != 0) RaiseFileError(FileOperation::Close, err, name_);
}

}  // namespace tarnwell
