#pragma once
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tarnwell::fuzz {

// An in-memory file holding `bytes`, positioned at its start; the caller owns it.
inline int MemoryFile(std::string_view bytes) {
  const int fd = memfd_create("fuzz", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put <= 0) std::abort();
    done += static_cast<std::size_t>(put);
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) std::abort();
  return fd;
}

inline std::string ReadWhole(int fd) {
  std::string all;
  if (::lseek(fd, 0, SEEK_SET) != 0) std::abort();
  char chunk[65536];
  for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;)
    all.append(chunk, static_cast<std::size_t>(got));
  return all;
}

// Lines by the list's rule, the slow and obvious way: NULs out, then a line
// ends at CR LF, CR or LF; the last line needs no line end.
inline std::string SplitPlain(std::string_view bytes, std::string* lines, std::size_t* count) {
  std::string clean;
  for (char c : bytes) {
    if (c != '\0') clean += c;
  }
  std::string line;
  *count = 0;
  std::size_t i = 0;
  while (i < clean.size()) {
    const char c = clean[i++];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i < clean.size() && clean[i] == '\n') ++i;
      *lines += line;
      *lines += '\x01';  // line separator in the expected text
      line.clear();
      ++*count;
    } else {
      line += c;
    }
  }
  if (!line.empty()) {
    *lines += line;
    *lines += '\x01';
    ++*count;
  }
  return clean;
}

}  // namespace tarnwell::fuzz
