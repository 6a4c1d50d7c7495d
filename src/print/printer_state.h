#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarnwell {

// What a print spooler says about one printer, as read from its attributes
// printer-state, printer-is-accepting-jobs and printer-state-reasons.
struct PrinterCondition {
  static constexpr int kIdle = 3;
  static constexpr int kProcessing = 4;
  static constexpr int kStopped = 5;

  int state = kIdle;
  bool acceptingJobs = true;
  std::vector<std::string> reasons;  // e.g. "media-empty-error", "none"
};

// The keyword of a state reason without its severity suffix ("-report",
// "-warning" or "-error"): "media-empty-error" gives "media-empty".
std::string_view ReasonKeyword(std::string_view reason);

// The error number of a printer that is not ready to print, 0 for one that is:
//   27 out of paper: media-empty, media-needed;
//   25 a device fault: cover or door open, media jam, toner or another supply
//      empty, a tray missing, the output area full;
//   24 not ready: stopped, paused, offline, shut down, timed out, or not
//      accepting jobs;
//   57 any other reason reported as an error.
// Reasons ending in "-report" are for information and count only for offline,
// which the spooler reports that way for a printer it cannot reach. When
// several reasons hold, the lower line of this list wins over the higher.
int ErrorNumberFromPrinterCondition(const PrinterCondition& condition);

// The error number of an IPP status code from the spooler, 0 for success:
//   68 client-error-not-found (no such printer, no default printer);
//   24 server-error-not-accepting-jobs, server-error-busy;
//   57 every other error.
int ErrorNumberFromIppStatus(int status);

}  // namespace tarnwell
