/*
 * Reads files in blocks and writes lists through a buffer. Fill, the one place that reads the
 * file, appends to buffer_, and Peek, NextLine and Read take from it at the shared position at_,
 * so lines and raw bytes can be read by turns. OutputFile collects lines in pending_ and hands
 * them on once a block is full; without a call of Close the rest is never written.
 */
#include "list/input_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/shell_quote.h"

namespace tarnwell::list {
namespace {

constexpr std::size_t kBlock = 1 << 16;

std::string Failure(const std::string& path, int error) {
  return ShellQuoted(path) + ": " + std::strerror(error);
}

}  // namespace

std::string ShownName(std::string_view name) {
  const bool plain = !name.empty() && name.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789._/+-,=@%") == std::string_view::npos;
  return plain ? std::string(name) : ShellQuoted(name);
}

InputFile::InputFile(const std::string& path) : path_(path) {
  file_.reset(std::fopen(path.c_str(), "rb"));
  if (!file_) throw FileError(Failure(path, errno));
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) throw FileError(Failure(path, EISDIR));
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // A size that cannot be told, as for a pipe, becomes 0, so 0 does not prove the file empty.
  size_ = error ? 0 : size;
}

// Moves the unread bytes to the front and adds up to one block, so an index into buffer_ taken
// before the call no longer holds. Gives false when no byte was added.
bool InputFile::Fill() {
  if (ended_) return false;
  buffer_.erase(0, at_);
  at_ = 0;
  const std::size_t old = buffer_.size();
  buffer_.resize(old + kBlock);
  const std::size_t got = std::fread(buffer_.data() + old, 1, kBlock, file_.get());
  buffer_.resize(old + got);
  if (got < kBlock) {
    if (std::ferror(file_.get())) throw FileError(Failure(path_, errno != 0 ? errno : EIO));
    ended_ = true;
  }
  return got > 0;
}

std::string InputFile::Peek(std::size_t limit) {
  while (buffer_.size() - at_ < limit && Fill()) {
  }
  return buffer_.substr(at_, limit);
}

bool InputFile::NextLine(std::string& line, LineEnd& end) {
  line.clear();
  for (;;) {
    const std::size_t stop = buffer_.find_first_of("\r\n", at_);
    // A CR as the last byte in the buffer is left undecided until the next byte is there: with
    // blocks split between CR and LF, deciding now would give a Cr end and then an extra empty
    // line.
    if (stop != std::string::npos && (buffer_[stop] == '\n' || stop + 1 < buffer_.size() || ended_)) {
      line.append(buffer_, at_, stop - at_);
      if (buffer_[stop] == '\n') {
        end = LineEnd::Lf;
        at_ = stop + 1;
      } else if (stop + 1 < buffer_.size() && buffer_[stop + 1] == '\n') {
        end = LineEnd::CrLf;
        at_ = stop + 2;
      } else {
        end = LineEnd::Cr;
        at_ = stop + 1;
      }
      break;
    }
    // No whole line end in the buffer: keep what there is and read on.
    const std::size_t keep = stop == std::string::npos ? buffer_.size() : stop;
    line.append(buffer_, at_, keep - at_);
    at_ = keep;
    if (!Fill()) {
      if (at_ < buffer_.size()) continue;  // a lone CR at the very end
      if (line.empty()) return false;
      end = LineEnd::None;
      break;
    }
  }
  // Comes after the test for the end of the file, so a last line of NUL bytes alone still counts
  // as a line, an empty one.
  if (line.find('\0') != std::string::npos) std::erase(line, '\0');
  return true;
}

std::size_t InputFile::Read(std::span<unsigned char> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    if (at_ == buffer_.size() && !Fill()) break;
    const std::size_t take = std::min(out.size() - done, buffer_.size() - at_);
    std::memcpy(out.data() + done, buffer_.data() + at_, take);
    at_ += take;
    done += take;
  }
  return done;
}

OutputFile::OutputFile(const std::string& path)
    : shown_(path.empty() ? "standard output" : ShellQuoted(path)) {
  if (path.empty()) {
    file_.reset(stdout);
  } else {
    file_.reset(std::fopen(path.c_str(), "wb"));
    if (!file_) throw FileError(Failure(path, errno));
  }
}

void OutputFile::WriteLine(std::string_view line) {
  pending_.append(line);
  pending_.append("\r\n");
  if (pending_.size() >= kBlock) {
    if (std::fwrite(pending_.data(), 1, pending_.size(), file_.get()) != pending_.size()) {
      throw FileError(shown_ + ": " + std::strerror(errno));
    }
    pending_.clear();
  }
}

void OutputFile::Close() {
  std::FILE* file = file_.get();
  const bool written = std::fwrite(pending_.data(), 1, pending_.size(), file) == pending_.size();
  pending_.clear();
  const bool flushed = std::fflush(file) == 0;
  const int error = errno;
  int closed = 0;
  // release() keeps the deleter from closing the file a second time; file_ is null afterwards, so
  // no WriteLine may follow.
  if (file != stdout) closed = std::fclose(file_.release());
  if (!written || !flushed || closed != 0)
    throw FileError(shown_ + ": " + std::strerror(error != 0 ? error : EIO));
}

}  // namespace tarnwell::list
