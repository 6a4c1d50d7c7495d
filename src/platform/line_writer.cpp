/*
 * Collects output lines in one buffer and writes them to a descriptor that is either opened here
 * and owned or only borrowed. Small text is copied into the buffer; large text goes straight to
 * the descriptor, after a Flush that keeps the order. Write errors pass through Fail, which marks
 * the writer so that its destructor does not try again. Callers who need to know that the last
 * bytes were written must call Close, because the destructor swallows errors.
 */
#include "platform/line_writer.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "errors/run_error.h"

namespace tarnwell {

namespace {

constexpr std::size_t kBufferSize = std::size_t{256} << 10;

}  // namespace

LineWriter LineWriter::Open(const std::string& path, Mode mode, LineEnd lineEnd) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : O_TRUNC);
  int fd;
  do {
    // In append mode O_APPEND makes the kernel place each write at the current end of the file.
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    RaiseFileError(mode == Mode::Append ? FileOperation::OpenForAppending : FileOperation::OpenForWriting,
                   errno, path);
  }
  return LineWriter(fd, true, path, lineEnd);
}

LineWriter LineWriter::Wrap(int fd, std::string name, LineEnd lineEnd) {
  return LineWriter(fd, false, std::move(name), lineEnd);
}

LineWriter::LineWriter(int fd, bool owned, std::string name, LineEnd lineEnd)
    : name_(std::move(name)), fd_(fd), owned_(owned), lineEnd_(lineEnd) {
  // The destructor does not run for an object whose constructor throws, so an owned descriptor
  // would leak without the Release here. Allocating in the body, after the members are set, makes
  // that possible.
  try {
    buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
  } catch (const std::bad_alloc&) {
    Release();
    throw RunError(7, name_ + ": out of memory for the write buffer");
  }
}

LineWriter::LineWriter(LineWriter&& other) noexcept
    : name_(std::move(other.name_)),
      fd_(std::exchange(other.fd_, -1)),
      owned_(other.owned_),
      failed_(other.failed_),
      lineEnd_(other.lineEnd_),
      buffer_(std::move(other.buffer_)),
      used_(std::exchange(other.used_, 0)) {}

LineWriter& LineWriter::operator=(LineWriter&& other) noexcept {
  if (this != &other) {
    // The target's own buffered lines are flushed and its descriptor closed before they are
    // replaced; an error in that is lost.
    Release();
    name_ = std::move(other.name_);
    fd_ = std::exchange(other.fd_, -1);
    owned_ = other.owned_;
    failed_ = other.failed_;
    lineEnd_ = other.lineEnd_;
    buffer_ = std::move(other.buffer_);
    used_ = std::exchange(other.used_, 0);
  }
  return *this;
}

LineWriter::~LineWriter() { Release(); }

void LineWriter::Release() noexcept {
  if (fd_ < 0) return;
  if (!failed_) {
    try {
      Flush();
    } catch (...) {
      // A destructor may run while another error unwinds; that error wins.
    }
  }
  if (owned_) ::close(fd_);
  fd_ = -1;
  used_ = 0;
}

void LineWriter::Fail(int err) {
  // Set before the throw, so that Release, run while the error unwinds, does not write again.
  failed_ = true;
  used_ = 0;
  RaiseFileError(FileOperation::Write, err, name_);
}

void LineWriter::WriteOut(const char* p, std::size_t n) {
  while (n > 0) {
    // write() may take only part of the bytes, so the loop carries on from where it stopped.
    const ssize_t put = ::write(fd_, p, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    // write() that takes nothing from a non-empty buffer: the medium is full.
    if (put == 0) Fail(ENOSPC);
    p += put;
    n -= static_cast<std::size_t>(put);
  }
}

void LineWriter::WriteLinesGathered(std::span<const std::string_view> pieces) {
  std::size_t total = 0;
  for (std::string_view piece : pieces) total += piece.size();
  // Copying is chosen when everything fits or the total is under 128 KiB. With 100 KiB buffered,
  // pieces of 200 KiB in all are gathered, while pieces of 60 KiB are copied.
  if (used_ + total <= kBufferSize || total < kBufferSize / 2) {
    for (std::string_view piece : pieces) WriteLines(piece);
    return;
  }
  Flush();
  std::vector<iovec> vectors;
  vectors.reserve(std::min<std::size_t>(pieces.size(), IOV_MAX));
  std::size_t next = 0;  // the first piece not yet in `vectors`
  std::size_t skip = 0;  // bytes of vectors.front() already written
  while (next < pieces.size() || !vectors.empty()) {
    // writev() refuses more than IOV_MAX pieces, so the list is refilled as pieces are finished.
    while (next < pieces.size() && vectors.size() < IOV_MAX) {
      vectors.push_back({const_cast<char*>(pieces[next].data()), pieces[next].size()});
      ++next;
    }
    vectors.front().iov_base = static_cast<char*>(vectors.front().iov_base) + skip;
    vectors.front().iov_len -= skip;
    // Cleared before the call, because the first piece has already been moved on; a retry after
    // EINTR would otherwise skip the bytes twice.
    skip = 0;
    const ssize_t put = ::writev(fd_, vectors.data(), static_cast<int>(vectors.size()));
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    if (put == 0) Fail(ENOSPC);
    // Drop what was written; a piece written in part stays, with its rest.
    auto left = static_cast<std::size_t>(put);
    // For pieces of 5, 0 and 7 bytes with 8 written, the first two are dropped and 3 is left, so
    // the next round starts 3 bytes into the third.
    std::size_t done = 0;
    while (done < vectors.size() && left >= vectors[done].iov_len) left -= vectors[done++].iov_len;
    vectors.erase(vectors.begin(), vectors.begin() + static_cast<std::ptrdiff_t>(done));
    skip = left;
  }
}

void LineWriter::Append(std::string_view bytes) {
  // There is no bounds check here: callers must first make sure that the bytes fit.
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void LineWriter::WriteLine(std::string_view text) {
  const std::string_view end = lineEndText();
  // Text and line end are counted together, so that a flush falls between lines and not inside
  // one.
  if (used_ + text.size() + end.size() > kBufferSize) {
    Flush();
    if (text.size() + end.size() > kBufferSize) {
      // Too long to buffer: the text goes straight out; its line end stays in
      // the buffer, the one piece of a line the buffer ever holds on its own.
      WriteOut(text.data(), text.size());
      Append(end);
      return;
    }
  }
  Append(text);
  Append(end);
}

void LineWriter::WriteLines(std::string_view lines) {
  if (used_ + lines.size() <= kBufferSize) {
    Append(lines);
    return;
  }
  Flush();
  // Adds no line ends of its own. Anything under half the buffer is sure to fit now that it is
  // empty.
  if (lines.size() >= kBufferSize / 2) {
    WriteOut(lines.data(), lines.size());
  } else {
    Append(lines);
  }
}

void LineWriter::Flush() {
  if (fd_ < 0 || used_ == 0) return;
  const std::size_t n = used_;
  // Reset before writing, so that a failed write cannot leave the same bytes to be sent again.
  used_ = 0;
  WriteOut(buffer_.get(), n);
}

void LineWriter::Close() {
  if (fd_ < 0) return;
  Flush();
  // Given up before close(), so that no later call closes the number again, even if an error is
  // thrown. EINTR is no failure here, since Linux has released the descriptor by then. A borrowed
  // descriptor stays open.
  const int fd = std::exchange(fd_, -1);
  if (owned_ && ::close(fd) != 0 && errno != EINTR) {
    RaiseFileError(FileOperation::Close, errno, name_);
  }
}

}  // namespace tarnwell
