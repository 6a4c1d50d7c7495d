#pragma once
#include <termios.h>

#include <string_view>

namespace tarnwell {

/// While it lives, a fault of the program's own (SIGSEGV, SIGBUS, SIGFPE,
/// SIGILL, SIGABRT, SIGTRAP, SIGSYS) first puts the terminal behind `fd` back
/// in the `saved` mode and sends `resetText` (cursor shown, colours off, a
/// fresh line); then the fault takes its course as before (the handler that
/// was in place, such as a sanitizer's, or the default: the program ends by
/// the signal). Only calls that are safe in a signal handler run there. One
/// at a time.
class FaultRestore {
 public:
  FaultRestore(int fd, const termios& saved, std::string_view resetText);
  ~FaultRestore();
  /// What is sent after the mode is put back, once the terminal's
  /// description is known.
  void SetResetText(std::string_view resetText);
  FaultRestore(const FaultRestore&) = delete;
  FaultRestore& operator=(const FaultRestore&) = delete;
};

}  // namespace tarnwell
