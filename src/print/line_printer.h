#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "io/unique_fd.h"

namespace tarnwell {

// The line printer: a character device (or any file that stands for one) that
// takes one line at a time. The device is opened when the first line is
// printed and kept open until Close(). Every failure throws RunError:
//   68 the device does not exist (or a pipe has no reader),
//   27 out of paper, 24 not selected / not ready, 25 printer fault, as the
//      device's status byte reports them where it has one,
//   24 the device takes no byte for the whole write timeout,
//   57 any other device failure.
// A termination signal ends any wait for the device with TerminationRequest.
class LinePrinter {
 public:
  static constexpr std::chrono::milliseconds kDefaultWriteTimeout{10'000};

  explicit LinePrinter(std::string devicePath, std::chrono::milliseconds writeTimeout = kDefaultWriteTimeout);
  LinePrinter(LinePrinter&&) noexcept = default;
  LinePrinter& operator=(LinePrinter&&) noexcept = default;

  // Prints `text` as one line, ended by CR LF.
  void PrintLine(std::string_view text);
  // Closes the device; the next PrintLine opens it again. Safe to repeat.
  void Close();

  bool isOpen() const { return fd_.valid(); }
  const std::string& devicePath() const { return devicePath_; }

 private:
  void Open();
  void RaiseIfFaulted();
  void WriteWithin(std::string_view bytes);
  [[noreturn]] void RaiseWriteFailure(int err);
  [[noreturn]] void RaiseTimeout();
  // The error number of a fault the device reports now; 0 for none, and 0
  // when the device has no status to give.
  int ReportedFault(bool raiseOnQueryFailure);

  std::string devicePath_;
  std::chrono::milliseconds writeTimeout_;
  UniqueFd fd_;
  bool hasStatus_ = true;
};

// Reads a parallel-port status byte the way the printer driver does: a
// printer that signals no error is ready; otherwise paper out gives 27, not
// selected 24 and anything else 25. Gives 0 for a ready printer.
int PrinterFaultFromStatus(int status);

}  // namespace tarnwell
