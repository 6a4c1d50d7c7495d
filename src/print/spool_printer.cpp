#include "print/spool_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#include "core/error_number.h"
#include "core/run_error.h"
#include "io/keep_signals_from_new_threads.h"
#include "io/unique_fd.h"
#include "io/write_all.h"
#include "print/cups_library.h"
#include "print/printer_state.h"
#include "print/unlinked_file.h"

namespace tarnwell {
namespace {

constexpr std::string_view kDetail = "printer";
constexpr std::string_view kHeldName = "the held printer lines";
// How long a connection to the spooler may take before it counts as absent.
constexpr int kConnectTimeoutMs = 10'000;

// What a failure of the spooler says: "printer 'NAME': REASON", the reason
// as the spooler's own tools give it. A default printer that was not found
// has no name to give.
std::string Detail(std::string_view printer, std::string_view reason) {
  std::string detail =
      printer.empty() ? "default printer" : std::string(kDetail) + " '" + std::string(printer) + "'";
  if (!reason.empty()) detail += ": " + std::string(reason);
  return detail;
}

[[noreturn]] void Raise(int number, std::string_view printer, std::string_view reason) {
  throw RunError(number, Detail(printer, reason));
}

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
  Raise(number != 0 ? number : kDeviceIoError, printer, LastErrorReason(cups));
}

// Where the client library looks for the scheduler: a socket's path, or
// host:port.
std::string SchedulerAddress(const CupsFunctions& cups) {
  const std::string server = cups.cupsServer();
  return server.starts_with('/') ? server : server + ":" + std::to_string(cups.ippPort());
}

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
struct IppFree {
  const CupsFunctions* cups;
  void operator()(ipp_t* ipp) const { cups->ippDelete(ipp); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;
using DestInfo = std::unique_ptr<cups_dinfo_t, DestInfoFree>;
using Http = std::unique_ptr<http_t, HttpClose>;
using Ipp = std::unique_ptr<ipp_t, IppFree>;

// Whether a scheduler answers at all. The destination look-up says "not
// found" both for a missing printer and for a spooler that is not running.
bool SchedulerAnswers(const CupsFunctions& cups) {
  const Http probe(cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
                                     cups.cupsEncryption(), 1, kConnectTimeoutMs, nullptr),
                   HttpClose{&cups});
  return probe != nullptr;
}

Dest FindDestination(const CupsFunctions& cups, const std::string& name) {
  Dest dest(cups.cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr),
            DestFree{&cups});
  if (dest) return dest;
  if (!SchedulerAnswers(cups)) {
    Raise(kDeviceUnavailable, name, "scheduler at " + SchedulerAddress(cups) + " is not running");
  }
  RaiseLastError(cups, name);
}

// A connection to the destination's scheduler and the resource path of the
// printer there.
struct Connection {
  explicit Connection(const CupsFunctions& cups) : http(nullptr, HttpClose{&cups}) {}
  Http http;
  std::array<char, 1024> resource{};
};

Connection Connect(const CupsFunctions& cups, cups_dest_t* dest) {
  Connection c(cups);
  c.http.reset(cups.cupsConnectDest(dest, CUPS_DEST_FLAGS_NONE, kConnectTimeoutMs, nullptr, c.resource.data(),
                                    c.resource.size(), nullptr, nullptr));
  // The library hands back a connection even when it could not connect.
  if (!c.http || cups.httpGetFd(c.http.get()) < 0) {
    Raise(kDeviceUnavailable, dest->name, "cannot connect to " + SchedulerAddress(cups));
  }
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

PrinterCondition ReadCondition(const CupsFunctions& cups, cups_dest_t* dest) {
  Connection c = Connect(cups, dest);
  static const char* const kWanted[] = {"printer-state", "printer-state-reasons",
                                        "printer-is-accepting-jobs"};
  ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                    PrinterUri(cups, dest, c).c_str());
  cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                     static_cast<int>(std::size(kWanted)), nullptr, kWanted);
  // cupsDoRequest takes the request over.
  const Ipp response(cups.cupsDoRequest(c.http.get(), request, c.resource.data()), IppFree{&cups});
  if (!response || ErrorNumberFromIppStatus(cups.cupsLastError()) != 0) RaiseLastError(cups, dest->name);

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

// The held lines' file, under TMPDIR when it names a directory, else /tmp.
UniqueFd OpenHeldFile() {
  std::error_code unusable;
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(unusable);
  return OpenUnlinkedFile(unusable ? std::string("/tmp") : tmp.string());
}

// One job on its way to the spooler: created with one document that takes
// every byte written to it. A job that is dropped before Finish is cancelled,
// so that no half-made job stays behind.
class JobUpload {
 public:
  JobUpload(const CupsFunctions& cups, cups_dest_t* dest)
      : cups_(cups), dest_(dest), connection_(cups), info_(nullptr, DestInfoFree{&cups}) {}
  JobUpload(const JobUpload&) = delete;
  JobUpload& operator=(const JobUpload&) = delete;
  ~JobUpload() {
    if (jobId_ <= 0 || finished_) return;
    // The upload's own connection is mid-request; the withdrawal goes
    // through a fresh one.
    connection_.http.reset();
    Withdraw();
  }

  // Connects and reads what the job needs of the destination; no job yet.
  // Throws RunError.
  static std::unique_ptr<JobUpload> Prepare(const CupsFunctions& cups, cups_dest_t* dest) {
    auto job = std::make_unique<JobUpload>(cups, dest);
    job->connection_ = Connect(cups, dest);
    job->info_.reset(cups.cupsCopyDestInfo(job->connection_.http.get(), dest));
    if (!job->info_) RaiseLastError(cups, dest->name);
    return job;
  }

  // Creates the job and starts its document; throws RunError.
  void Begin(const std::string& title) {
    http_t* http = connection_.http.get();
    int jobId = 0;
    if (ErrorNumberFromIppStatus(
            cups_.cupsCreateDestJob(http, dest_, info_.get(), &jobId, title.c_str(), 0, nullptr)) != 0) {
      RaiseLastError(cups_, dest_->name);
    }
    jobId_ = jobId;
    if (cups_.cupsStartDestDocument(http, dest_, info_.get(), jobId, title.c_str(), CUPS_FORMAT_TEXT, 0,
                                    nullptr, 1) != HTTP_STATUS_CONTINUE) {
      RaiseLastError(cups_, dest_->name);
    }
  }

  bool begun() const { return jobId_ > 0; }

  static std::unique_ptr<JobUpload> Start(const CupsFunctions& cups, cups_dest_t* dest,
                                          const std::string& title) {
    auto job = Prepare(cups, dest);
    job->Begin(title);
    return job;
  }

  void Write(const char* bytes, std::size_t size) {
    if (size > 0 && cups_.cupsWriteRequestData(connection_.http.get(), bytes, size) != HTTP_STATUS_CONTINUE) {
      RaiseLastError(cups_, dest_->name);
    }
  }

  // Ends the document; the job then prints. Throws RunError.
  void Finish() {
    if (ErrorNumberFromIppStatus(cups_.cupsFinishDestDocument(connection_.http.get(), dest_, info_.get())) !=
        0) {
      RaiseLastError(cups_, dest_->name);
    }
    finished_ = true;
  }

 private:
  const CupsFunctions& cups_;
  cups_dest_t* dest_;
  Connection connection_;
  DestInfo info_;
  // Cancels the job and purges it, so that the queue's history keeps no empty
  // job beside the one the search is printed in; a plain cancel where the
  // scheduler refuses the purge.
  void Withdraw() noexcept {
    Connection c(cups_);
    c.http.reset(cups_.cupsConnectDest(dest_, CUPS_DEST_FLAGS_NONE, kConnectTimeoutMs, nullptr,
                                       c.resource.data(), c.resource.size(), nullptr, nullptr));
    if (!c.http || cups_.httpGetFd(c.http.get()) < 0) return;
    ipp_t* request = cups_.ippNewRequest(IPP_OP_CANCEL_JOB);
    cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                       PrinterUri(cups_, dest_, c).c_str());
    cups_.ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
    cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                       cups_.cupsUser());
    cups_.ippAddBoolean(request, IPP_TAG_OPERATION, "purge-job", 1);
    // cupsDoRequest takes the request over.
    const Ipp response(cups_.cupsDoRequest(c.http.get(), request, c.resource.data()), IppFree{&cups_});
    if (!response || ErrorNumberFromIppStatus(cups_.cupsLastError()) != 0) {
      cups_.cupsCancelDestJob(c.http.get(), dest_, jobId_);
    }
  }

  int jobId_ = 0;
  bool finished_ = false;
};

// The spooler's client library keeps its settings (the scheduler's address
// and port among them) per thread, each thread reading them afresh: a thread
// that talks to the printer takes over those the printer was found with.
struct ClientSettings {
  std::string server;
  int port = 0;
  http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;
  std::string user;

  static ClientSettings OfThisThread(const CupsFunctions& cups) {
    return {cups.cupsServer(), cups.ippPort(), cups.cupsEncryption(), cups.cupsUser()};
  }
  void Apply(const CupsFunctions& cups) const {
    cups.cupsSetServer(server.c_str());
    cups.ippSetPort(port);
    cups.cupsSetEncryption(encryption);
    cups.cupsSetUser(user.c_str());
  }
};

// Held lines go to the file, and on to the spooler, in pieces of this size.
// The first is smaller, so that the job begins early.
constexpr std::size_t kPieceBytes = std::size_t{256} << 10;
constexpr std::size_t kFirstPieceBytes = std::size_t{32} << 10;
// The sender reads the held file back in reads of this size.
constexpr std::size_t kReadBackBytes = std::size_t{64} << 10;

}  // namespace

// The printed lines of one search. Each piece of them goes to the unlinked
// file, which keeps every line until the job is known to be sent. A sender
// thread of its own streams the file into a job while the search goes on, so
// that the spooler takes the lines in beside the scan and little is left to
// send at the end. Streaming is only a head start: once it has failed, or the
// search has paused (a job left open and silent is cut by the scheduler's
// timeout), the held file alone is sent at the end.
struct SpoolPrinter::HeldLines {
  // The sender starts at once, so that it is ready by the time the printer
  // is (a thread takes a while to start); it waits for the first piece.
  HeldLines(const CupsFunctions& library, const std::string& title)
      : cups(library),
        dest(nullptr, DestFree{&library}),
        streamDest(nullptr, DestFree{&library}),
        jobTitle(title) {
    const KeepSignalsFromNewThreads quiet;
    sender = std::thread([this] { Stream(); });
  }

  // The printer was found: the sender connects to it with a copy of its
  // own while this thread reads the printer's state.
  void Found(const cups_dest_t* found) {
    cups_dest_t* copy = nullptr;
    if (cups.cupsCopyDest(const_cast<cups_dest_t*>(found), 0, &copy) != 1 || copy == nullptr) {
      return;  // no head start
    }
    {
      const std::lock_guard lock(mutex);
      streamDest.reset(copy);
      control.open = true;
    }
    wake.notify_one();
  }

  // The printer was found ready: lines may be held from now on.
  void Open(Dest ready) {
    fd = OpenHeldFile();
    dest = std::move(ready);
    pending.reserve(kPieceBytes + 4096);
  }
  HeldLines(const HeldLines&) = delete;
  HeldLines& operator=(const HeldLines&) = delete;
  ~HeldLines() { GiveUpStream(); }  // cancels a job not finished

  void Hold(std::string_view text) {
    pending += text;
    pending += "\r\n";
    if (pending.size() >= (handedOn ? kPieceBytes : kFirstPieceBytes)) HandOnPending();
  }

  // The pending piece to the file (a failure there is the printer's), and
  // then the sender may stream it.
  void HandOnPending() {
    if (pending.empty()) return;
    if (const int err = WriteAll(fd.get(), pending); err != 0)
      RaiseFileError(FileOperation::Print, err, kHeldName);
    {
      const std::lock_guard lock(mutex);
      held += static_cast<off_t>(pending.size());
    }
    wake.notify_one();
    handedOn = true;
    pending.clear();
  }

  // Ends the streaming: the sender stops after its current write, and a job
  // it had begun is cancelled.
  void GiveUpStream() {
    StopSender(&Control::stop);
    upload.reset();
  }

  // The held bytes from `at` up to `until` or the end, read back from the file.
  template <typename Sink>
  void ReadBack(off_t at, off_t until, Sink&& sink) {
    std::array<char, kReadBackBytes> buffer;
    while (at < until) {
      const auto want =
          static_cast<std::size_t>(std::min<off_t>(until - at, static_cast<off_t>(buffer.size())));
      const ssize_t n = ::pread(fd.get(), buffer.data(), want, at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) RaiseFileError(FileOperation::Print, errno, kHeldName);
      if (n == 0) return;
      sink(buffer.data(), static_cast<std::size_t>(n));
      at += n;
    }
  }

  // Sends every held line as one job: the streamed job finished, or else a
  // fresh job of the held file. Throws RunError.
  void SendAll() {
    HandOnPending();
    // The sender streams what is left, then hands its job over.
    StopSender(&Control::ending);
    if (upload && upload->begun() && !streamFailed) {
      try {
        upload->Finish();
        return;
      } catch (const RunError&) {
      }
    }
    upload.reset();  // a job not finished is cancelled; the held file goes instead
    const std::unique_ptr<JobUpload> job = JobUpload::Start(cups, dest.get(), jobTitle);
    ReadBack(0, std::numeric_limits<off_t>::max(),
             [&](const char* bytes, std::size_t size) { job->Write(bytes, size); });
    job->Finish();
  }

  // What the search tells the sender.
  struct Control {
    bool open = false;    // the printer is found: connect
    bool stop = false;    // give up at once
    bool ending = false;  // stream what is held, then stop
  };

  // Tells the sender `what` and waits for it to end; `upload` and
  // `streamFailed` are then this thread's again.
  void StopSender(bool Control::*what) {
    if (!sender.joinable()) return;
    {
      const std::lock_guard lock(mutex);
      control.*what = true;
    }
    wake.notify_one();
    sender.join();
  }

  // The sender thread: connects as soon as the printer is found, and streams
  // each held piece into the job, which it makes with the first. A failure
  // ends the streaming; the search's thread then cancels the job and at the
  // end sends the held file, reporting a failure of that.
  void Stream() noexcept {
    off_t sent = 0;
    try {
      settings.Apply(cups);
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return control.stop || control.ending || control.open; });
        if (control.stop || !control.open) return;
      }
      upload = JobUpload::Prepare(cups, streamDest.get());
      for (;;) {
        off_t until = 0;
        {
          std::unique_lock lock(mutex);
          wake.wait(lock, [&] { return control.stop || control.ending || held > sent; });
          if (control.stop || held == sent) return;
          // A piece at a time, so that a stop is seen soon.
          until = std::min(held, sent + static_cast<off_t>(kPieceBytes));
        }
        if (!upload->begun()) upload->Begin(jobTitle);
        ReadBack(sent, until, [&](const char* bytes, std::size_t size) {
          upload->Write(bytes, size);
          sent += static_cast<off_t>(size);
        });
        // The file came back short: the job would be.
        if (sent != until) {
          streamFailed = true;
          return;
        }
      }
    } catch (...) {
      streamFailed = true;
    }
  }

  const CupsFunctions& cups;
  Dest dest;
  Dest streamDest;  // the sender's; set under `mutex`
  std::string jobTitle;
  ClientSettings settings = ClientSettings::OfThisThread(cups);
  UniqueFd fd;
  std::string pending;
  bool handedOn = false;  // a piece has gone to the file
  // Written by the sender while it runs.
  std::unique_ptr<JobUpload> upload;
  bool streamFailed = false;
  std::mutex mutex;
  std::condition_variable wake;
  off_t held = 0;   // bytes in the file, guarded by `mutex`
  Control control;  // guarded by `mutex`
  std::thread sender;
};

SpoolPrinter::SpoolPrinter(std::string destination, std::string jobTitle)
    : SpoolPrinter(std::move(destination), std::move(jobTitle), CupsLibrary::System()) {}
SpoolPrinter::SpoolPrinter(std::string destination, std::string jobTitle, CupsLibrary& library)
    : destination_(std::move(destination)), jobTitle_(std::move(jobTitle)), library_(&library) {}
SpoolPrinter::SpoolPrinter(SpoolPrinter&&) noexcept = default;
SpoolPrinter& SpoolPrinter::operator=(SpoolPrinter&&) noexcept = default;
SpoolPrinter::~SpoolPrinter() = default;

void SpoolPrinter::CheckReady() {
  // The client library is loaded here, with the first line: a machine that
  // does not have it has no printer to print to.
  const CupsFunctions* cups = library_->Functions();
  if (cups == nullptr)
    Raise(kDeviceUnavailable, destination_, "the spooler's client library cannot be loaded");
  auto held = std::make_unique<HeldLines>(*cups, jobTitle_);
  Dest dest = FindDestination(*cups, destination_);
  held->Found(dest.get());
  const PrinterCondition condition = ReadCondition(*cups, dest.get());
  if (const int number = ErrorNumberFromPrinterCondition(condition); number != 0) {
    Raise(number, dest->name, DescribePrinterCondition(condition));
  }
  held->Open(std::move(dest));
  held_ = std::move(held);
}

void SpoolPrinter::PrintLine(std::string_view text) {
  if (failed_) return;
  try {
    if (!held_) CheckReady();
    held_->Hold(text);
  } catch (...) {
    failed_ = true;
    held_.reset();
    throw;
  }
}

void SpoolPrinter::Pause() {
  if (held_) held_->GiveUpStream();
}

void SpoolPrinter::Send() {
  if (failed_ || !held_) return;
  const std::unique_ptr<HeldLines> held = std::move(held_);
  try {
    held->SendAll();
  } catch (...) {
    failed_ = true;
    throw;
  }
}

}  // namespace tarnwell
