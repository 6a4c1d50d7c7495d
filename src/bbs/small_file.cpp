/*
 * Reads the start of a file into a string, with the file's name shell-quoted in its errors.
 */
#include "bbs/small_file.h"

#include <fcntl.h>

#include <cerrno>
#include <span>

#include "core/run_error.h"
#include "core/shell_quote.h"
#include "io/open_file.h"
#include "io/read_bytes.h"

namespace tarnwell::bbs {

std::string ReadFileStart(const std::string& path, std::size_t limit) {
  const std::string shown = ShellQuoted(path);
  const UniqueFd fd = OpenFile(path, O_RDONLY);
  if (!fd.valid()) RaiseFileError(FileOperation::OpenForReading, errno, shown);
  // The buffer takes the full limit even for a small file, and is then shrunk to the bytes read.
  std::string bytes(limit, '\0');
  const std::size_t got = ReadBytes(
      fd.get(), std::span(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()), shown);
  bytes.resize(got);
  return bytes;
}

}  // namespace tarnwell::bbs
