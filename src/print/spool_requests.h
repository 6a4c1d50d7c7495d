#pragma once
#include <cups/cups.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "print/cups_library.h"
#include "print/printer_state.h"

namespace tarnwell {

class SchedulerWatch;

// The requests the spooler printer makes: finding the printer, reading its
// state, making a job and withdrawing it. Each goes over a connection that a
// SchedulerWatch bounds, so none waits past the scheduler's answer time or
// the grace after a termination signal. They run on the printer's sending
// thread (see spool_printer.h), which takes no signals, so that a wait the
// client library itself does not bound (a connection being made, its short
// wait for a "continue") never holds the thread that does. Failures throw
// RunError with a detail made by PrinterDetail, and TerminationRequest when a
// termination signal ended a wait.

// "printer 'NAME': REASON"; a default printer that was not found has no name
// to give: "default printer: REASON".
std::string PrinterDetail(std::string_view printer, std::string_view reason);
[[noreturn]] void RaisePrinterFailure(int number, std::string_view printer, std::string_view reason);

// Where the client library looks for the scheduler: a socket's path, or
// host:port.
std::string SchedulerAddress(const CupsFunctions& cups);
// "the scheduler at ADDRESS did not answer within 5 s"
std::string NoAnswerReason(const CupsFunctions& cups);

// Throws RunError 67 for `printer` unless `count` more descriptors can be had
// now. The client library reports a descriptor it could not get as some
// other failure ("Host is down"), or not at all (settings it could not read
// are skipped), so the printer makes sure of its descriptors before it asks.
void RequireDescriptors(int count, std::string_view printer);

// What the client library made, freed by the library that made it.
struct DestFree {
  const CupsFunctions* cups;
  void operator()(cups_dest_t* dest) const { cups->cupsFreeDests(1, dest); }
};
struct DestInfoFree {
  const CupsFunctions* cups;
  void operator()(cups_dinfo_t* info) const { cups->cupsFreeDestInfo(info); }
};
struct HttpClose {
  const CupsFunctions* cups;
  void operator()(http_t* http) const { cups->httpClose(http); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;
using DestInfo = std::unique_ptr<cups_dinfo_t, DestInfoFree>;
using Http = std::unique_ptr<http_t, HttpClose>;

// The destination `name`, or the user's default one when empty, as the
// client library finds it (lpoptions, LPDEST, PRINTER, the server's
// default). 68 when there is none or no scheduler runs.
Dest FindDestination(const CupsFunctions& cups, SchedulerWatch& watch, const std::string& name);

// The printer's live state, from its scheduler.
PrinterCondition ReadCondition(const CupsFunctions& cups, SchedulerWatch& watch, cups_dest_t* dest);

// A connection to the destination's scheduler and the resource path of the
// printer there.
struct Connection {
  explicit Connection(const CupsFunctions& cups) : http(nullptr, HttpClose{&cups}) {}
  Http http;
  std::array<char, 1024> resource{};
};

// One job on its way to the spooler: created with one document that takes
// every byte written to it. A job that is dropped before Finish is withdrawn,
// so that no half-made job stays behind. `cups`, `dest` and `watch` must
// outlive it.
class JobUpload {
 public:
  JobUpload(const CupsFunctions& cups, cups_dest_t* dest, SchedulerWatch& watch);
  JobUpload(const JobUpload&) = delete;
  JobUpload& operator=(const JobUpload&) = delete;
  ~JobUpload();

  // Connects and reads what the job needs of the destination; no job yet.
  static std::unique_ptr<JobUpload> Prepare(const CupsFunctions& cups, cups_dest_t* dest, SchedulerWatch& watch);
  // Prepares and begins.
  static std::unique_ptr<JobUpload> Start(const CupsFunctions& cups, cups_dest_t* dest, SchedulerWatch& watch,
                                          const std::string& title);

  // Creates the job and starts its document.
  void Begin(const std::string& title);
  bool begun() const { return jobId_ > 0; }
  void Write(const char* bytes, std::size_t size);
  // Ends the document; the job then prints.
  void Finish();

 private:
  void Withdraw() noexcept;

  const CupsFunctions& cups_;
  cups_dest_t* dest_;
  SchedulerWatch& watch_;
  Connection connection_;
  DestInfo info_;
  int jobId_ = 0;
  bool finished_ = false;
};

}  // namespace tarnwell
