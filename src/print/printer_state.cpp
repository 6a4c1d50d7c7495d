/*
 * Turns what a spooler says, a printer's condition or an IPP status, into one error number. Each
 * reason loses its severity suffix and is looked up in a table; the numbers found then compete by
 * rank with each other and with a stopped or refusing printer. The functions keep no state between
 * calls.
 */
#include "print/printer_state.h"

#include <array>

#include "core/error_number.h"

namespace tarnwell {
namespace {

// Not ready: the number is the one of a device that does not answer.
constexpr int kNotReady = kDeviceTimeout;

constexpr std::array<std::string_view, 3> kSuffixes{"-report", "-warning", "-error"};

struct ReasonNumber {
  std::string_view keyword;
  int number;
};

constexpr std::array<ReasonNumber, 19> kReasonNumbers{{
    {"media-empty", kOutOfPaper},
    {"media-needed", kOutOfPaper},
    {"cover-open", kDeviceFault},
    {"door-open", kDeviceFault},
    {"interlock-open", kDeviceFault},
    {"media-jam", kDeviceFault},
    {"toner-empty", kDeviceFault},
    {"marker-supply-empty", kDeviceFault},
    {"marker-waste-full", kDeviceFault},
    {"input-tray-missing", kDeviceFault},
    {"output-tray-missing", kDeviceFault},
    {"output-area-full", kDeviceFault},
    {"paused", kNotReady},
    {"moving-to-paused", kNotReady},
    {"offline", kNotReady},
    {"shutdown", kNotReady},
    {"stopped", kNotReady},
    {"stopping", kNotReady},
    {"timed-out", kNotReady},
}};

// Lower is more telling: out of paper before a fault, a fault before a
// printer that is merely not ready.
int Rank(int number) {
  switch (number) {
    case kOutOfPaper: return 0;
    case kDeviceFault: return 1;
    case kNotReady: return 2;
    case kDeviceIoError: return 3;
    default: return 4;
  }
}

int ReasonNumberOf(std::string_view reason) {
  const std::string_view keyword = ReasonKeyword(reason);
  const bool report = keyword.size() != reason.size() && reason.ends_with("-report");
  const bool error = reason.ends_with("-error");
  for (const ReasonNumber& known : kReasonNumbers) {
    if (known.keyword != keyword) continue;
    if (report && known.keyword != "offline") return 0;
    return known.number;
  }
  // An unlisted keyword counts only by its suffix: "foo-error" gives 57, while "foo-warning" and
  // "none" give 0.
  return error ? kDeviceIoError : 0;
}

}  // namespace

std::string_view ReasonKeyword(std::string_view reason) {
  for (const std::string_view suffix : kSuffixes) {
    // The strict size test keeps a reason that is nothing but a suffix whole, so the keyword of a
    // non-empty reason is never empty.
    if (reason.size() > suffix.size() && reason.ends_with(suffix)) {
      return reason.substr(0, reason.size() - suffix.size());
    }
  }
  return reason;
}

int ErrorNumberFromPrinterCondition(const PrinterCondition& condition) {
  int number = 0;
  const auto consider = [&number](int candidate) {
    // Zero never competes, and a tie keeps the earlier number. For a stopped printer with
    // "media-jam" and "media-empty", 25 is taken first, 27 replaces it, and the 24 considered last
    // changes nothing.
    if (candidate != 0 && (number == 0 || Rank(candidate) < Rank(number))) number = candidate;
  };
  for (const std::string& reason : condition.reasons) consider(ReasonNumberOf(reason));
  if (condition.state == PrinterCondition::kStopped || !condition.acceptingJobs) consider(kNotReady);
  return number;
}

int ErrorNumberFromIppStatus(int status) {
  constexpr int kLastSuccess = 0x00ff;
  constexpr int kNotFound = 0x0406;
  constexpr int kNotAcceptingJobs = 0x0506;
  constexpr int kBusy = 0x0507;
  // The lower bound sends a negative status on to the switch, where it gives 57 instead of passing
  // for success.
  if (status >= 0 && status <= kLastSuccess) return 0;
  switch (status) {
    case kNotFound: return kDeviceUnavailable;
    case kNotAcceptingJobs:
    case kBusy: return kNotReady;
    default: return kDeviceIoError;
  }
}

}  // namespace tarnwell
