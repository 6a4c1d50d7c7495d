#include "print/spool_requests.h"

#include <sys/eventfd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "core/error_number.h"
#include "core/run_error.h"
#include "io/signal_watch.h"
#include "io/unique_fd.h"
#include "print/scheduler_watch.h"

namespace tarnwell {
namespace {

using Clock = std::chrono::steady_clock;
using Verdict = SchedulerWatch::Verdict;

constexpr std::string_view kDetail = "printer";
constexpr int kAnswerTimeoutMs = static_cast<int>(std::chrono::milliseconds(kSchedulerAnswerTimeout).count());

struct IppFree {
  const CupsFunctions* cups;
  void operator()(ipp_t* ipp) const { cups->ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppFree>;

// The client library's text of its last error, as one clause: "The printer
// or class does not exist." gives "the printer or class does not exist".
std::string LastErrorReason(const CupsFunctions& cups) {
  const char* said = cups.cupsLastErrorString();
  std::string reason = said != nullptr ? said : "";
  if (reason.ends_with('.')) reason.pop_back();
  const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  if (reason.size() > 1 && reason[0] >= 'A' && reason[0] <= 'Z' && lower(reason[1])) reason[0] += 'a' - 'A';
  return reason;
}

// The spooler's last status as our error number; 57 when it names no error.
[[noreturn]] void RaiseLastError(const CupsFunctions& cups, std::string_view printer) {
  const int number = ErrorNumberFromIppStatus(cups.cupsLastError());
  RaisePrinterFailure(number != 0 ? number : kDeviceIoError, printer, LastErrorReason(cups));
}

// A request that failed: a wait the watch ended says why, else the library.
[[noreturn]] void RaiseFailure(const CupsFunctions& cups, const SchedulerWatch& watch, std::string_view printer) {
  switch (watch.verdict()) {
    case Verdict::Termination: throw TerminationRequest{PendingTermination()};
    case Verdict::NoAnswer:
    case Verdict::GivenUp: RaisePrinterFailure(kDeviceUnavailable, printer, NoAnswerReason(cups));
    case Verdict::Waiting: break;
  }
  RaiseLastError(cups, printer);
}

// A connection that could not be made: for want of a descriptor, because
// nothing answered for the whole time, or refused (`refused` says how).
[[noreturn]] void RaiseNoConnection(const CupsFunctions& cups, Clock::time_point began, std::string_view printer,
                                    std::string_view refused) {
  RequireDescriptors(1, printer);
  if (Clock::now() - began >= kSchedulerAnswerTimeout) {
    RaisePrinterFailure(kDeviceUnavailable, printer, NoAnswerReason(cups));
  }
  RaisePrinterFailure(kDeviceUnavailable, printer, refused);
}

// A connection to the scheduler the client library is set to, watched.
Http ConnectToScheduler(const CupsFunctions& cups, SchedulerWatch& watch, std::string_view printer) {
  const auto began = Clock::now();
  Http http(cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1,
                              kAnswerTimeoutMs, nullptr),
            HttpClose{&cups});
  if (!http) {
    RaiseNoConnection(cups, began, printer, "scheduler at " + SchedulerAddress(cups) + " is not running");
  }
  watch.Install(cups, http.get());
  return http;
}

// A scheduler that takes connections but has stopped answering: the look-up
// of a named printer it does not answer for goes on to search the network
// through the library's own connection, where no watch bounds the waits. A
// small request first finds out whether it answers at all.
void AwaitFirstAnswer(const CupsFunctions& cups, SchedulerWatch& watch, http_t* http, std::string_view printer) {
  ipp_t* request = cups.ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
  watch.Arm();
  // cupsDoRequest takes the request over. Any answer will do, "no default"
  // among them.
  const Ipp response(cups.cupsDoRequest(http, request, "/"), IppFree{&cups});
  if (!response && watch.verdict() != Verdict::Waiting) RaiseFailure(cups, watch, printer);
}

Connection Connect(const CupsFunctions& cups, SchedulerWatch& watch, cups_dest_t* dest) {
  Connection c(cups);
  const auto began = Clock::now();
  c.http.reset(cups.cupsConnectDest(dest, CUPS_DEST_FLAGS_NONE, kAnswerTimeoutMs, nullptr, c.resource.data(),
                                    c.resource.size(), nullptr, nullptr));
  // The library hands back a connection even when it could not connect.
  if (!c.http || cups.httpGetFd(c.http.get()) < 0) {
    RaiseNoConnection(cups, began, dest->name, "cannot connect to " + SchedulerAddress(cups));
  }
  watch.Install(cups, c.http.get());
  return c;
}

std::string PrinterUri(const CupsFunctions& cups, const cups_dest_t* dest, const Connection& c) {
  if (const char* uri = cups.cupsGetOption("printer-uri-supported", dest->num_options, dest->options))
    return uri;
  std::array<char, 1024> uri{};
  cups.httpAssembleURI(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()), "ipp", nullptr,
                       "localhost", cups.ippPort(), c.resource.data());
  return uri.data();
}

}  // namespace

std::string PrinterDetail(std::string_view printer, std::string_view reason) {
  std::string detail =
      printer.empty() ? "default printer" : std::string(kDetail) + " '" + std::string(printer) + "'";
  if (!reason.empty()) detail += ": " + std::string(reason);
  return detail;
}

void RaisePrinterFailure(int number, std::string_view printer, std::string_view reason) {
  throw RunError(number, PrinterDetail(printer, reason));
}

std::string SchedulerAddress(const CupsFunctions& cups) {
  const std::string server = cups.cupsServer();
  return server.starts_with('/') ? server : server + ":" + std::to_string(cups.ippPort());
}

std::string NoAnswerReason(const CupsFunctions& cups) {
  return "the scheduler at " + SchedulerAddress(cups) + " did not answer within " +
         std::to_string(kSchedulerAnswerTimeout.count()) + " s";
}

void RequireDescriptors(int count, std::string_view printer) {
  std::vector<UniqueFd> spare;
  for (int i = 0; i < count; ++i) {
    spare.emplace_back(::eventfd(0, EFD_CLOEXEC));
    if (spare.back().valid()) continue;
    const int err = errno;
    if (err == EMFILE || err == ENFILE) {
      RaisePrinterFailure(kTooManyFiles, printer, "cannot reach the spooler: " + std::string(std::strerror(err)));
    }
    return;  // no descriptor of this kind here; the connection will tell
  }
}

Dest FindDestination(const CupsFunctions& cups, SchedulerWatch& watch, const std::string& name) {
  const Http http = ConnectToScheduler(cups, watch, name);
  if (!name.empty()) AwaitFirstAnswer(cups, watch, http.get(), name);
  watch.Arm();
  Dest dest(cups.cupsGetNamedDest(http.get(), name.empty() ? nullptr : name.c_str(), nullptr), DestFree{&cups});
  if (!dest) RaiseFailure(cups, watch, name);
  return dest;
}

PrinterCondition ReadCondition(const CupsFunctions& cups, SchedulerWatch& watch, cups_dest_t* dest) {
  Connection c = Connect(cups, watch, dest);
  static const char* const kWanted[] = {"printer-state", "printer-state-reasons",
                                        "printer-is-accepting-jobs"};
  ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                    PrinterUri(cups, dest, c).c_str());
  cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                     static_cast<int>(std::size(kWanted)), nullptr, kWanted);
  watch.Arm();
  // cupsDoRequest takes the request over.
  const Ipp response(cups.cupsDoRequest(c.http.get(), request, c.resource.data()), IppFree{&cups});
  if (!response || ErrorNumberFromIppStatus(cups.cupsLastError()) != 0) RaiseFailure(cups, watch, dest->name);

  PrinterCondition condition;
  if (ipp_attribute_t* a = cups.ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM)) {
    condition.state = cups.ippGetInteger(a, 0);
  }
  if (ipp_attribute_t* a =
          cups.ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
    condition.acceptingJobs = cups.ippGetBoolean(a, 0) != 0;
  }
  if (ipp_attribute_t* a = cups.ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < cups.ippGetCount(a); ++i) {
      if (const char* reason = cups.ippGetString(a, i, nullptr)) condition.reasons.emplace_back(reason);
    }
  }
  return condition;
}

JobUpload::JobUpload(const CupsFunctions& cups, cups_dest_t* dest, SchedulerWatch& watch)
    : cups_(cups), dest_(dest), watch_(watch), connection_(cups), info_(nullptr, DestInfoFree{&cups}) {}

JobUpload::~JobUpload() {
  if (jobId_ <= 0 || finished_) return;
  // The upload's own connection is mid-request; the withdrawal goes through
  // a fresh one.
  connection_.http.reset();
  Withdraw();
}

std::unique_ptr<JobUpload> JobUpload::Prepare(const CupsFunctions& cups, cups_dest_t* dest,
                                              SchedulerWatch& watch) {
  auto job = std::make_unique<JobUpload>(cups, dest, watch);
  job->connection_ = Connect(cups, watch, dest);
  watch.Arm();
  job->info_.reset(cups.cupsCopyDestInfo(job->connection_.http.get(), dest));
  if (!job->info_) RaiseFailure(cups, watch, dest->name);
  return job;
}

std::unique_ptr<JobUpload> JobUpload::Start(const CupsFunctions& cups, cups_dest_t* dest, SchedulerWatch& watch,
                                            const std::string& title) {
  auto job = Prepare(cups, dest, watch);
  job->Begin(title);
  return job;
}

void JobUpload::Begin(const std::string& title) {
  http_t* http = connection_.http.get();
  int jobId = 0;
  watch_.Arm();
  if (ErrorNumberFromIppStatus(
          cups_.cupsCreateDestJob(http, dest_, info_.get(), &jobId, title.c_str(), 0, nullptr)) != 0) {
    RaiseFailure(cups_, watch_, dest_->name);
  }
  jobId_ = jobId;
  watch_.Arm();
  if (cups_.cupsStartDestDocument(http, dest_, info_.get(), jobId, title.c_str(), CUPS_FORMAT_TEXT, 0, nullptr,
                                  1) != HTTP_STATUS_CONTINUE) {
    RaiseFailure(cups_, watch_, dest_->name);
  }
}

void JobUpload::Write(const char* bytes, std::size_t size) {
  if (size == 0) return;
  watch_.Arm();
  if (cups_.cupsWriteRequestData(connection_.http.get(), bytes, size) != HTTP_STATUS_CONTINUE) {
    RaiseFailure(cups_, watch_, dest_->name);
  }
}

void JobUpload::Finish() {
  watch_.Arm();
  if (ErrorNumberFromIppStatus(cups_.cupsFinishDestDocument(connection_.http.get(), dest_, info_.get())) != 0) {
    RaiseFailure(cups_, watch_, dest_->name);
  }
  finished_ = true;
}

// Cancels the job and purges it, so that the queue's history keeps no empty
// job beside the one the search is printed in; a plain cancel where the
// scheduler refuses the purge.
void JobUpload::Withdraw() noexcept {
  // Given up on, the scheduler is asked nothing more.
  if (watch_.verdict() == Verdict::GivenUp) return;
  Connection c(cups_);
  c.http.reset(cups_.cupsConnectDest(dest_, CUPS_DEST_FLAGS_NONE, kAnswerTimeoutMs, nullptr, c.resource.data(),
                                     c.resource.size(), nullptr, nullptr));
  if (!c.http || cups_.httpGetFd(c.http.get()) < 0) return;
  watch_.Install(cups_, c.http.get());
  ipp_t* request = cups_.ippNewRequest(IPP_OP_CANCEL_JOB);
  cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                     PrinterUri(cups_, dest_, c).c_str());
  cups_.ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
  cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cups_.cupsUser());
  cups_.ippAddBoolean(request, IPP_TAG_OPERATION, "purge-job", 1);
  watch_.Arm();
  // cupsDoRequest takes the request over.
  const Ipp response(cups_.cupsDoRequest(c.http.get(), request, c.resource.data()), IppFree{&cups_});
  if (response && ErrorNumberFromIppStatus(cups_.cupsLastError()) == 0) return;
  // A scheduler that did not answer the purge will not answer the cancel.
  if (watch_.verdict() != Verdict::Waiting) return;
  watch_.Arm();
  cups_.cupsCancelDestJob(c.http.get(), dest_, jobId_);
}

}  // namespace tarnwell
