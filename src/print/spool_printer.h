#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace tarnwell {

class CupsLibrary;

// The printer as a print-spooler destination. The first printed line looks
// the destination up and reads its live state; a printer that is not ready
// fails there with the number that fits (see printer_state.h) before anything
// is sent. The lines are held in an unlinked temporary file, so memory stays
// flat, and Send() makes them one job. A thread of the printer's own makes
// every request to the spooler: it finds the printer, and while the search
// goes on it streams the held lines into that job, begun with the first
// 32 KB, so that little is left to send at the end; a pause withdraws that
// job (the spooler cuts a job kept open and silent; it is purged, so the
// queue's history keeps one job per search), and the end then sends the held
// file instead. A printer that was never given a line sends nothing.
// The calling thread waits for the spooler only as it waits for a file: a
// scheduler that leaves a request unanswered for kSchedulerAnswerTimeout
// (scheduler_watch.h) fails with 68, and a termination signal ends any wait
// after a short grace with TerminationRequest. Failures throw RunError, those
// of the spooler with the detail "printer"; too few descriptors left to reach
// the spooler is 67. After a failure of its own the printer sends nothing,
// and a job it had begun is withdrawn.
class SpoolPrinter {
 public:
  // `destination` empty: the user's default printer, as the spooler's client
  // library finds it (lpoptions, LPDEST, PRINTER, the server's default).
  // The spooler's client library is loaded with the first printed line if
  // not ahead (see PrinterPreload); a machine without it fails there like
  // one without a scheduler (68), one that has no descriptor left for it
  // with 67.
  SpoolPrinter(std::string destination, std::string jobTitle);
  // The same through `library` (which must outlive the printer) instead of
  // the system's.
  SpoolPrinter(std::string destination, std::string jobTitle, CupsLibrary& library);
  SpoolPrinter(SpoolPrinter&&) noexcept;
  SpoolPrinter& operator=(SpoolPrinter&&) noexcept;
  SpoolPrinter(const SpoolPrinter&) = delete;
  SpoolPrinter& operator=(const SpoolPrinter&) = delete;
  // Drops the held lines unsent (a job begun is withdrawn).
  ~SpoolPrinter();

  // Holds `text` as one line ended by CR LF.
  void PrintLine(std::string_view text);
  // The search waits for the user: no job may stay open meanwhile.
  void Pause();
  // Sends the held lines as one job and forgets them. Does nothing when no
  // line was printed or this printer has failed.
  void Send();

  bool failed() const { return failed_; }

 private:
  struct HeldLines;
  void CheckReady();

  std::string destination_;
  std::string jobTitle_;
  CupsLibrary* library_;
  std::unique_ptr<HeldLines> held_;
  bool failed_ = false;
};

}  // namespace tarnwell
