#include "platform/spool_printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "base/error_number.h"
#include "base/run_error.h"
#include "platform/open_file.h"
#include "platform/printer_state.h"
#include "platform/unique_fd.h"
#include "platform/write_all.h"

namespace tarnwell {
namespace {

constexpr std::string_view kDetail = "printer";
constexpr std::string_view kHeldName = "the held printer lines";
// How long a connection to the spooler may take before it counts as absent.
constexpr int kConnectTimeoutMs = 10'000;

[[noreturn]] void Raise(int number) { throw RunError(number, std::string(kDetail)); }

// The spooler's last status as our error number; 57 when it names no error.
[[noreturn]] void RaiseLastError() {
  const int number = ErrorNumberFromIppStatus(cupsLastError());
  Raise(number != 0 ? number : kDeviceIoError);
}

struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct DestInfoFree {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
struct IppFree {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;
using DestInfo = std::unique_ptr<cups_dinfo_t, DestInfoFree>;
using Http = std::unique_ptr<http_t, HttpClose>;
using Ipp = std::unique_ptr<ipp_t, IppFree>;

// Whether a scheduler answers at all. The destination look-up says "not
// found" both for a missing printer and for a spooler that is not running.
bool SchedulerAnswers() {
  Http probe(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                          kConnectTimeoutMs, nullptr));
  return probe != nullptr;
}

Dest FindDestination(const std::string& name) {
  Dest dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr));
  if (dest) return dest;
  if (!SchedulerAnswers()) Raise(kDeviceUnavailable);
  RaiseLastError();
}

// A connection to the destination's scheduler and the resource path of the
// printer there.
struct Connection {
  Http http;
  std::array<char, 1024> resource{};
};

Connection Connect(cups_dest_t* dest) {
  Connection c;
  c.http.reset(cupsConnectDest(dest, CUPS_DEST_FLAGS_NONE, kConnectTimeoutMs, nullptr, c.resource.data(),
                               c.resource.size(), nullptr, nullptr));
  // The library hands back a connection even when it could not connect.
  if (!c.http || httpGetFd(c.http.get()) < 0) Raise(kDeviceUnavailable);
  return c;
}

std::string PrinterUri(const cups_dest_t* dest, const Connection& c) {
  if (const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options)) return uri;
  std::array<char, 1024> uri{};
  httpAssembleURI(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()), "ipp", nullptr, "localhost",
                  ippPort(), c.resource.data());
  return uri.data();
}

PrinterCondition ReadCondition(cups_dest_t* dest) {
  Connection c = Connect(dest);
  static const char* const kWanted[] = {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs"};
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri(dest, c).c_str());
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kWanted)), nullptr, kWanted);
  // cupsDoRequest takes the request over.
  const Ipp response(cupsDoRequest(c.http.get(), request, c.resource.data()));
  if (!response || ErrorNumberFromIppStatus(cupsLastError()) != 0) RaiseLastError();

  PrinterCondition condition;
  if (ipp_attribute_t* a = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM)) {
    condition.state = ippGetInteger(a, 0);
  }
  if (ipp_attribute_t* a = ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
    condition.acceptingJobs = ippGetBoolean(a, 0) != 0;
  }
  if (ipp_attribute_t* a = ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < ippGetCount(a); ++i) {
      if (const char* reason = ippGetString(a, i, nullptr)) condition.reasons.emplace_back(reason);
    }
  }
  return condition;
}

// An unlinked file under the temporary directory: it goes away with its
// descriptor, whatever ends the program.
UniqueFd OpenUnlinkedFile() {
  // TMPDIR when it names a directory, else /tmp.
  std::error_code unusable;
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(unusable);
  const std::string dir = unusable ? std::string("/tmp") : tmp.string();
  UniqueFd fd = OpenFile(dir, O_TMPFILE | O_RDWR | O_EXCL, 0600);
  if (fd.valid()) return fd;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != ENOENT) {
    RaiseFileError(FileOperation::Print, errno, dir);
  }
  // A file system without O_TMPFILE: a named file, unlinked at once.
  std::string pattern = dir + "/tarnwell-print-XXXXXX";
  fd.Reset(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!fd.valid()) RaiseFileError(FileOperation::Print, errno, pattern);
  ::unlink(pattern.c_str());
  return fd;
}

// One job on its way to the spooler: created with one document that takes
// every byte written to it. A job that is dropped before Finish is cancelled,
// so that no half-made job stays behind.
class JobUpload {
 public:
  explicit JobUpload(cups_dest_t* dest) : dest_(dest) {}
  JobUpload(const JobUpload&) = delete;
  JobUpload& operator=(const JobUpload&) = delete;
  ~JobUpload() {
    if (jobId_ <= 0 || finished_) return;
    // The upload's own connection is mid-request; the cancel goes through a
    // fresh one.
    connection_.http.reset();
    if (Http http{cupsConnectDest(dest_, CUPS_DEST_FLAGS_NONE, kConnectTimeoutMs, nullptr, nullptr, 0, nullptr,
                                  nullptr)}) {
      cupsCancelDestJob(http.get(), dest_, jobId_);
    }
  }

  // Creates the job and starts its document; throws RunError.
  static std::unique_ptr<JobUpload> Start(cups_dest_t* dest, const std::string& title) {
    auto job = std::make_unique<JobUpload>(dest);
    job->connection_ = Connect(dest);
    http_t* http = job->connection_.http.get();
    job->info_.reset(cupsCopyDestInfo(http, dest));
    if (!job->info_) RaiseLastError();
    int jobId = 0;
    if (ErrorNumberFromIppStatus(cupsCreateDestJob(http, dest, job->info_.get(), &jobId, title.c_str(), 0,
                                                   nullptr)) != 0) {
      RaiseLastError();
    }
    job->jobId_ = jobId;
    if (cupsStartDestDocument(http, dest, job->info_.get(), jobId, title.c_str(), CUPS_FORMAT_TEXT, 0, nullptr,
                              1) != HTTP_STATUS_CONTINUE) {
      RaiseLastError();
    }
    return job;
  }

  void Write(const char* bytes, std::size_t size) {
    if (size > 0 && cupsWriteRequestData(connection_.http.get(), bytes, size) != HTTP_STATUS_CONTINUE) {
      RaiseLastError();
    }
  }

  // Ends the document; the job then prints. Throws RunError.
  void Finish() {
    if (ErrorNumberFromIppStatus(cupsFinishDestDocument(connection_.http.get(), dest_, info_.get())) != 0) {
      RaiseLastError();
    }
    finished_ = true;
  }

 private:
  cups_dest_t* dest_;
  Connection connection_;
  DestInfo info_;
  int jobId_ = 0;
  bool finished_ = false;
};

// Held lines go to the file, and on to the spooler, in pieces of this size.
constexpr std::size_t kPieceBytes = std::size_t{256} << 10;

}  // namespace

// The printed lines of one search. Each piece of them goes to the unlinked
// file, which keeps every line until the job is known to be sent, and is
// also streamed into a job at once, so that a long search is mostly sent by
// the time it ends. Streaming is only a head start: once it has failed, or
// the search has paused (a job left open and silent is cut by the
// scheduler's timeout), the held file alone is sent at the end.
struct SpoolPrinter::HeldLines {
  HeldLines(Dest d, const std::string& title) : dest(std::move(d)), jobTitle(title), fd(OpenUnlinkedFile()) {
    pending.reserve(kPieceBytes + 4096);
  }
  HeldLines(const HeldLines&) = delete;
  HeldLines& operator=(const HeldLines&) = delete;
  ~HeldLines() { upload.reset(); }  // cancels a job not finished

  void Hold(std::string_view text) {
    pending += text;
    pending += "\r\n";
    if (pending.size() >= kPieceBytes) HandOnPending();
  }

  // The pending piece to the file (a failure there is the printer's), then
  // to the streamed job.
  void HandOnPending() {
    if (const int err = WriteAll(fd.get(), pending); err != 0) RaiseFileError(FileOperation::Print, err, kHeldName);
    if (!streamGivenUp) {
      try {
        if (!upload) upload = JobUpload::Start(dest.get(), jobTitle);
        upload->Write(pending.data(), pending.size());
      } catch (const RunError&) {
        // Not reported here: the end of the search sends the held file and
        // reports a failure of that.
        GiveUpStream();
      }
    }
    pending.clear();
  }

  void GiveUpStream() {
    upload.reset();
    streamGivenUp = true;
  }

  // Every held byte, read back from the start of the file.
  template <typename Sink>
  void ReadBack(Sink&& sink) {
    std::array<char, 64 * 1024> buffer;
    off_t at = 0;
    for (;;) {
      const ssize_t n = ::pread(fd.get(), buffer.data(), buffer.size(), at);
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
    if (upload) {
      try {
        upload->Finish();
        return;
      } catch (const RunError&) {
        GiveUpStream();  // cancelled; the held file goes instead
      }
    }
    const std::unique_ptr<JobUpload> job = JobUpload::Start(dest.get(), jobTitle);
    ReadBack([&](const char* bytes, std::size_t size) { job->Write(bytes, size); });
    job->Finish();
  }

  Dest dest;
  std::string jobTitle;
  UniqueFd fd;
  std::string pending;
  std::unique_ptr<JobUpload> upload;
  bool streamGivenUp = false;
};

SpoolPrinter::SpoolPrinter(std::string destination, std::string jobTitle)
    : destination_(std::move(destination)), jobTitle_(std::move(jobTitle)) {}
SpoolPrinter::SpoolPrinter(SpoolPrinter&&) noexcept = default;
SpoolPrinter& SpoolPrinter::operator=(SpoolPrinter&&) noexcept = default;
SpoolPrinter::~SpoolPrinter() = default;

void SpoolPrinter::CheckReady() {
  Dest dest = FindDestination(destination_);
  if (const int number = ErrorNumberFromPrinterCondition(ReadCondition(dest.get())); number != 0) {
    Raise(number);
  }
  held_ = std::make_unique<HeldLines>(std::move(dest), jobTitle_);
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
