#include "platform/spool_printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "errors/run_error.h"
#include "platform/line_writer.h"
#include "platform/printer_state.h"

namespace tarnwell {
namespace {

constexpr std::string_view kDetail = "printer";
constexpr int kDeviceUnavailable = 68;
// How long a connection to the spooler may take before it counts as absent.
constexpr int kConnectTimeoutMs = 10'000;

[[noreturn]] void Raise(int number) { throw RunError(number, std::string(kDetail)); }

// The spooler's last status as our error number; 57 when it names no error.
[[noreturn]] void RaiseLastError() {
  const int number = ErrorNumberFromIppStatus(cupsLastError());
  Raise(number != 0 ? number : 57);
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
int OpenUnlinkedFile() {
  const std::string dir = std::filesystem::temp_directory_path().string();
  int fd;
  do {
    fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) return fd;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != ENOENT) {
    RaiseFileError(FileOperation::Print, errno, dir);
  }
  // A file system without O_TMPFILE: a named file, unlinked at once.
  std::string pattern = dir + "/tarnwell-print-XXXXXX";
  fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) RaiseFileError(FileOperation::Print, errno, pattern);
  ::unlink(pattern.c_str());
  return fd;
}

}  // namespace

struct SpoolPrinter::HeldLines {
  explicit HeldLines(Dest d) : dest(std::move(d)), fd(OpenUnlinkedFile()) {}
  HeldLines(const HeldLines&) = delete;
  HeldLines& operator=(const HeldLines&) = delete;
  ~HeldLines() { ::close(fd); }

  // Every held byte, read back from the start of the file.
  template <typename Sink>
  void ReadBack(Sink&& sink) {
    std::array<char, 64 * 1024> buffer;
    off_t at = 0;
    for (;;) {
      const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) RaiseFileError(FileOperation::Read, errno, "the held printer lines");
      if (n == 0) return;
      sink(buffer.data(), static_cast<std::size_t>(n));
      at += n;
    }
  }

  Dest dest;
  int fd;
  LineWriter writer = LineWriter::Wrap(fd, "the held printer lines");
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
  held_ = std::make_unique<HeldLines>(std::move(dest));
}

void SpoolPrinter::PrintLine(std::string_view text) {
  if (failed_) return;
  try {
    if (!held_) CheckReady();
    held_->writer.WriteLine(text);
  } catch (...) {
    failed_ = true;
    held_.reset();
    throw;
  }
}

void SpoolPrinter::Send() {
  if (failed_ || !held_) return;
  std::unique_ptr<HeldLines> held = std::move(held_);
  cups_dest_t* dest = held->dest.get();
  int jobId = 0;
  try {
    held->writer.Flush();
    Connection c = Connect(dest);
    const DestInfo info(cupsCopyDestInfo(c.http.get(), dest));
    if (!info) RaiseLastError();
    if (ErrorNumberFromIppStatus(cupsCreateDestJob(c.http.get(), dest, info.get(), &jobId, jobTitle_.c_str(),
                                                   0, nullptr)) != 0) {
      jobId = 0;
      RaiseLastError();
    }
    if (cupsStartDestDocument(c.http.get(), dest, info.get(), jobId, jobTitle_.c_str(), CUPS_FORMAT_TEXT, 0,
                              nullptr, 1) != HTTP_STATUS_CONTINUE) {
      RaiseLastError();
    }
    held->ReadBack([&](const char* bytes, std::size_t size) {
      if (cupsWriteRequestData(c.http.get(), bytes, size) != HTTP_STATUS_CONTINUE) RaiseLastError();
    });
    if (ErrorNumberFromIppStatus(cupsFinishDestDocument(c.http.get(), dest, info.get())) != 0) {
      RaiseLastError();
    }
  } catch (...) {
    failed_ = true;
    // No half-made job stays behind; the connection that failed may be
    // unusable, so the cancel goes through a fresh one.
    if (jobId > 0) {
      if (Http http{cupsConnectDest(dest, CUPS_DEST_FLAGS_NONE, kConnectTimeoutMs, nullptr, nullptr, 0,
                                    nullptr, nullptr)}) {
        cupsCancelDestJob(http.get(), dest, jobId);
      }
    }
    throw;
  }
}

}  // namespace tarnwell
