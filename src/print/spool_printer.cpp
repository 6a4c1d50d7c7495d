#include "print/spool_printer.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "core/error_number.h"
#include "core/run_error.h"
#include "io/keep_signals_from_new_threads.h"
#include "io/signal_watch.h"
#include "io/unique_fd.h"
#include "io/write_all.h"
#include "print/cups_library.h"
#include "print/printer_state.h"
#include "print/scheduler_watch.h"
#include "print/spool_requests.h"
#include "print/unlinked_file.h"

namespace tarnwell {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kHeldName = "the held printer lines";

// The descriptors the printer holds at once: while it finds the printer, a
// connection and a settings file the client library reads; later a
// connection and the held lines' file.
constexpr int kDescriptorsNeeded = 2;

// How often a wait for the sender looks for a termination signal.
constexpr std::chrono::milliseconds kSignalLook{10};

// Held lines go to the file, and on to the spooler, in pieces of this size.
// The first is smaller, so that the job begins early.
constexpr std::size_t kPieceBytes = std::size_t{256} << 10;
constexpr std::size_t kFirstPieceBytes = std::size_t{32} << 10;
// The sender reads the held file back in reads of this size.
constexpr std::size_t kReadBackBytes = std::size_t{64} << 10;

// The held lines' file, under TMPDIR when it names a directory, else /tmp.
UniqueFd OpenHeldFile() {
  std::error_code unusable;
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(unusable);
  return OpenUnlinkedFile(unusable ? std::string("/tmp") : tmp.string());
}

// The held bytes of `fd` from `at` up to `until` or the end, read back.
template <typename Sink>
void ReadBack(int fd, off_t at, off_t until, Sink&& sink) {
  std::array<char, kReadBackBytes> buffer;
  while (at < until) {
    const auto want = static_cast<std::size_t>(std::min<off_t>(until - at, static_cast<off_t>(buffer.size())));
    const ssize_t n = ::pread(fd, buffer.data(), want, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseFileError(FileOperation::Print, errno, kHeldName);
    if (n == 0) return;
    sink(buffer.data(), static_cast<std::size_t>(n));
    at += n;
  }
}

// The errno that the dynamic loader's words end with when it ran out of
// descriptors; 0 when they say something else.
int DescriptorShortage(std::string_view loaderFailure) {
  for (const int err : {EMFILE, ENFILE}) {
    if (loaderFailure.ends_with(std::strerror(err))) return err;
  }
  return 0;
}

// The spooler's client library keeps its settings (the scheduler's address
// and port among them) per thread, each thread reading them afresh: the
// sender takes over those of the thread that made the printer.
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

}  // namespace

// The printed lines of one search, and the sender: the thread of the
// printer's own that makes every request to the spooler. Each piece of the
// lines goes to the unlinked file, which keeps every line until the job is
// known to be sent. The sender finds the printer and reads its state, then
// streams the file into a job while the search goes on, so that the spooler
// takes the lines in beside the scan and little is left to send at the end.
// Streaming is only a head start: once it has failed, or the search has
// paused (a job left open and silent is cut by the scheduler's timeout), the
// held file alone is sent at the end. The search's thread never waits inside
// the client library: it waits for the sender's answers the way it waits for
// a file, for at most the scheduler's answer time since the sender last got
// on, and not past a termination signal. A sender it no longer waits for is
// left to end by itself; what they share is kept alive for it.
struct SpoolPrinter::HeldLines {
  // What the search tells the sender.
  struct Control {
    off_t held = 0;       // bytes in the file
    bool paused = false;  // no job may stay open: withdraw it, stream no more
    bool ending = false;  // send every held line
    bool stop = false;    // withdraw a job begun, and end
  };

  struct Shared {
    Shared(const CupsFunctions& library, std::string name, std::string title)
        : cups(library),
          settings(ClientSettings::OfThisThread(library)),
          destination(std::move(name)),
          jobTitle(std::move(title)) {}

    // A step got through: the search waits afresh.
    void Advance() {
      {
        const std::lock_guard lock(mutex);
        ++progress;
      }
      wake.notify_all();
    }
    void Report(std::optional<std::exception_ptr> Shared::*outcome, std::exception_ptr failure) {
      {
        const std::lock_guard lock(mutex);
        this->*outcome = failure;
        ++progress;
      }
      wake.notify_all();
    }

    const CupsFunctions cups;  // a copy: the sender may outlive the printer
    const ClientSettings settings;
    const std::string destination;
    const std::string jobTitle;
    SchedulerWatch watch;
    std::mutex mutex;
    std::condition_variable wake;
    // Guarded by `mutex`.
    UniqueFd fd;  // the held file, set before the first byte is held
    Control control;
    std::string printerName;     // as found
    std::uint64_t progress = 0;  // steps and pieces the sender got through
    // Each once there: empty for success, else the failure.
    std::optional<std::exception_ptr> checked;  // the printer found ready
    std::optional<std::exception_ptr> sent;     // every held line sent
    bool done = false;                          // the sender has ended
  };

  // The sender starts at once and finds the printer.
  HeldLines(const CupsFunctions& cups, std::string destination, std::string title)
      : shared(std::make_shared<Shared>(cups, std::move(destination), std::move(title))) {
    const KeepSignalsFromNewThreads quiet;
    sender = std::thread(&HeldLines::Sender, shared);
  }
  HeldLines(const HeldLines&) = delete;
  HeldLines& operator=(const HeldLines&) = delete;

  // A job begun and not finished is withdrawn, unless the scheduler has
  // stopped answering or a termination signal allows no more time.
  ~HeldLines() {
    Tell(&Control::stop);
    if (AwaitSenderEnd()) {
      sender.join();
    } else {
      shared->watch.GiveUp();
      sender.detach();
    }
  }

  // Waits for the sender to find the printer and read its state; throws its
  // failure, RunError 68 for a scheduler that does not answer, or
  // TerminationRequest.
  void AwaitCheck() {
    Await([&] { return shared->checked.has_value(); });
    if (*shared->checked) std::rethrow_exception(*shared->checked);
  }

  // The printer was found ready: lines may be held from now on.
  void Open() {
    UniqueFd file = OpenHeldFile();
    {
      const std::lock_guard lock(shared->mutex);
      shared->fd = std::move(file);
    }
    fd = shared->fd.get();
    pending.reserve(kPieceBytes + 4096);
  }

  void Hold(std::string_view text) {
    pending += text;
    pending += "\r\n";
    if (pending.size() >= (handedOn ? kPieceBytes : kFirstPieceBytes)) HandOnPending();
  }

  // The pending piece to the file (a failure there is the printer's), and
  // then the sender may stream it.
  void HandOnPending() {
    if (pending.empty()) return;
    if (const int err = WriteAll(fd, pending); err != 0) RaiseFileError(FileOperation::Print, err, kHeldName);
    {
      const std::lock_guard lock(shared->mutex);
      shared->control.held += static_cast<off_t>(pending.size());
    }
    shared->wake.notify_all();
    handedOn = true;
    pending.clear();
  }

  void Pause() { Tell(&Control::paused); }

  // Sends every held line as one job; throws as AwaitCheck does.
  void SendAll() {
    HandOnPending();
    Tell(&Control::ending);
    Await([&] { return shared->sent.has_value(); });
    if (*shared->sent) std::rethrow_exception(*shared->sent);
  }

 private:
  void Tell(bool Control::*what) {
    {
      const std::lock_guard lock(shared->mutex);
      shared->control.*what = true;
    }
    shared->wake.notify_all();
  }

  // The search no longer waits for the sender: its waits end at once.
  void GiveUpSender() {
    givenUp = true;
    shared->watch.GiveUp();
  }

  // Waits until `ready()` holds (it is read under the lock).
  template <typename Ready>
  void Await(Ready ready) {
    std::unique_lock lock(shared->mutex);
    std::uint64_t seen = shared->progress;
    auto deadline = Clock::now() + kSchedulerAnswerTimeout;
    while (!ready()) {
      const auto now = Clock::now();
      if (shared->progress != seen) {
        seen = shared->progress;
        deadline = now + kSchedulerAnswerTimeout;
      }
      if (SchedulerGraceOver()) {
        GiveUpSender();
        throw TerminationRequest{PendingTermination()};
      }
      if (now >= deadline) {
        GiveUpSender();
        const std::string name = shared->printerName.empty() ? shared->destination : shared->printerName;
        RaisePrinterFailure(kDeviceUnavailable, name, NoAnswerReason(shared->cups));
      }
      shared->wake.wait_until(lock, std::min(deadline, now + kSignalLook));
    }
  }

  // Whether the sender ended in the time it may still take: none once it was
  // given up, the termination grace after a signal, else the answer time.
  bool AwaitSenderEnd() {
    std::unique_lock lock(shared->mutex);
    const auto deadline = Clock::now() + kSchedulerAnswerTimeout;
    while (!shared->done) {
      const auto now = Clock::now();
      if (givenUp || SchedulerGraceOver() || now >= deadline) return false;
      shared->wake.wait_until(lock, std::min(deadline, now + kSignalLook));
    }
    return true;
  }

  // The sender thread: finds the printer and reads its state, then streams
  // the held pieces into a job, which it makes with the first, and at the end
  // sends every held line. A failure of the streaming only ends it: the end
  // then sends the held file, and reports a failure of that.
  static void Sender(std::shared_ptr<Shared> shared) noexcept {
    Shared& s = *shared;
    s.settings.Apply(s.cups);
    Dest dest(nullptr, DestFree{&s.cups});
    std::exception_ptr failure;
    try {
      dest = FindDestination(s.cups, s.watch, s.destination);
      {
        const std::lock_guard lock(s.mutex);
        s.printerName = dest->name;
      }
      s.Advance();
      const PrinterCondition condition = ReadCondition(s.cups, s.watch, dest.get());
      if (const int number = ErrorNumberFromPrinterCondition(condition); number != 0) {
        RaisePrinterFailure(number, dest->name, DescribePrinterCondition(condition));
      }
    } catch (...) {
      failure = std::current_exception();
    }
    s.Report(&Shared::checked, failure);
    if (!failure) Stream(s, dest.get());
    {
      const std::lock_guard lock(s.mutex);
      s.done = true;
    }
    s.wake.notify_all();
  }

  static void Stream(Shared& s, cups_dest_t* dest) {
    // Connected and ready for the first piece while the search goes on.
    std::unique_ptr<JobUpload> upload;
    try {
      upload = JobUpload::Prepare(s.cups, dest, s.watch);
    } catch (...) {
    }
    bool streaming = upload != nullptr;
    off_t sent = 0;
    for (;;) {
      Control told;
      {
        std::unique_lock lock(s.mutex);
        s.wake.wait(lock, [&] {
          const Control& c = s.control;
          return c.stop || c.ending || (streaming && (c.paused || c.held > sent));
        });
        told = s.control;
      }
      if (told.stop) return;  // a job begun goes with the upload
      if (streaming && told.paused) {
        streaming = false;
        upload.reset();
        continue;
      }
      if (streaming && told.held > sent) {
        // A piece at a time, so that a pause or the end is seen soon.
        const off_t until = std::min(told.held, sent + static_cast<off_t>(kPieceBytes));
        try {
          if (!upload->begun()) upload->Begin(s.jobTitle);
          ReadBack(s.fd.get(), sent, until, [&](const char* bytes, std::size_t size) {
            upload->Write(bytes, size);
            sent += static_cast<off_t>(size);
            s.Advance();
          });
        } catch (...) {
        }
        // A failure, or the file came back short: the job would be.
        if (sent != until) {
          streaming = false;
          upload.reset();
        }
        continue;
      }
      std::exception_ptr failure;
      try {
        SendHeld(s, dest, streaming ? std::move(upload) : nullptr);
      } catch (...) {
        failure = std::current_exception();
      }
      s.Report(&Shared::sent, failure);
      return;
    }
  }

  // Every held line as one job: the streamed job finished, or else a fresh
  // job of the held file.
  static void SendHeld(Shared& s, cups_dest_t* dest, std::unique_ptr<JobUpload> streamed) {
    if (streamed && streamed->begun()) {
      try {
        streamed->Finish();
        return;
      } catch (const RunError&) {
        // A scheduler that did not answer is not sent the lines again.
        if (s.watch.verdict() != SchedulerWatch::Verdict::Waiting) throw;
      }
    }
    streamed.reset();  // a job not finished is withdrawn; the held file goes instead
    const std::unique_ptr<JobUpload> job = JobUpload::Start(s.cups, dest, s.watch, s.jobTitle);
    s.Advance();
    ReadBack(s.fd.get(), 0, std::numeric_limits<off_t>::max(), [&](const char* bytes, std::size_t size) {
      job->Write(bytes, size);
      s.Advance();
    });
    job->Finish();
  }

  std::shared_ptr<Shared> shared;
  std::thread sender;
  int fd = -1;  // the held file, as the search writes it
  std::string pending;
  bool handedOn = false;  // a piece has gone to the file
  bool givenUp = false;   // the search stopped waiting for the sender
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
  if (cups == nullptr) {
    constexpr std::string_view kNotLoaded = "the spooler's client library cannot be loaded";
    if (const int err = DescriptorShortage(library_->failure()); err != 0) {
      RaisePrinterFailure(kTooManyFiles, destination_, std::string(kNotLoaded) + ": " + std::strerror(err));
    }
    RaisePrinterFailure(kDeviceUnavailable, destination_, kNotLoaded);
  }
  RequireDescriptors(kDescriptorsNeeded, destination_);
  auto held = std::make_unique<HeldLines>(*cups, destination_, jobTitle_);
  held->AwaitCheck();
  held->Open();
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
  if (held_) held_->Pause();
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
