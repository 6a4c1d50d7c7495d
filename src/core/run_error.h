#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/error_number.h"

namespace tarnwell {

// A failure of a file, device, printer or memory operation, carrying the
// program's error number. Raised where the failure happens and handled in one
// place, the error trap, once that is armed.
class RunError : public std::runtime_error {
 public:
  RunError(int number, std::string detail) : std::runtime_error(std::move(detail)), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

// What the program was doing when the system reported an errno.
enum class FileOperation {
  OpenForReading,
  OpenForWriting,
  OpenForAppending,
  Read,
  Write,
  Close,
  Print,
};

// Maps an errno seen during `operation` to the program's error number.
int ErrorNumberFromErrno(FileOperation operation, int err);

// Throws RunError for errno `err` met while doing `operation` on `path`.
[[noreturn]] void RaiseFileError(FileOperation operation, int err, std::string_view path);

}  // namespace tarnwell
