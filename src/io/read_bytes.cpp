/*
 * Gathers short reads into one result: each loop asks for the remaining bytes until the wanted
 * count or the file's end is reached, and the strings are then trimmed to what came.
 */
#include "io/read_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/run_error.h"
#include "core/shell_quote.h"
#include "io/open_file.h"
#include "io/signal_watch.h"

namespace tarnwell {

std::size_t ReadBytes(int fd, std::span<unsigned char> out, const std::string& name) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::read(fd, out.data() + done, out.size() - done);
    // With 10 bytes left and room for 16, one read may give 10, the next gives 0, and 10 is
    // returned.
    if (got == 0) break;
    if (got > 0) {
      done += static_cast<std::size_t>(got);
      continue;
    }
    if (errno != EINTR) RaiseFileError(FileOperation::Read, errno, name);
    // After a signal that does not end the program, the loop reads on behind the bytes already
    // counted.
    if (const int signal = PendingTermination(); signal != 0) throw TerminationRequest{signal};
  }
  return done;
}

std::string PeekBytes(int fd, std::size_t limit, const std::string& name) {
  std::string head(limit, '\0');
  std::size_t done = 0;
  while (done < limit) {
    const ssize_t got = ::pread(fd, head.data() + done, limit - done, static_cast<off_t>(done));
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got == 0 || errno == ESPIPE) {
      // A pipe fails with ESPIPE on the first call, while `done` is still 0, hence the empty
      // result.
      break;
    } else if (errno != EINTR) {
      RaiseFileError(FileOperation::Read, errno, name);
    }
  }
  head.resize(done);
  return head;
}

std::string ReadFileStart(const std::string& path, std::size_t limit) {
  const std::string shown = ShellQuoted(path);
  const UniqueFd fd = OpenFile(path, O_RDONLY);
  if (!fd.valid()) RaiseFileError(FileOperation::OpenForReading, errno, shown);
  std::string bytes(limit, '\0');
  bytes.resize(ReadBytes(fd.get(), std::span(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()), shown));
  return bytes;
}

}  // namespace tarnwell
