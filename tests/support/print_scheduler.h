#pragma once
// A private print scheduler for tests: its own directory, configuration and
// free port, nothing of the machine's own spooler touched, as root or as an
// ordinary user. It has one queue, "cap", the default printer, whose small
// capture backend appends every job byte for byte to a file the test reads.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwell::test {

class PrintScheduler {
 public:
  struct Options {
    // The scheduler's Timeout: how long it waits on a client that sends nothing.
    std::chrono::seconds timeout{30};
  };

  // Starts the scheduler and waits until it answers; throws std::runtime_error
  // when it cannot be started.
  explicit PrintScheduler(Options options);
  PrintScheduler() : PrintScheduler(Options{}) {}
  PrintScheduler(const PrintScheduler&) = delete;
  PrintScheduler& operator=(const PrintScheduler&) = delete;
  ~PrintScheduler();

  // "localhost:PORT"
  std::string server() const;
  // While it lives, the spooler's client library of this process talks to
  // this scheduler (CUPS_SERVER; the rest of the seal is the binary's own,
  // see sealed_print_settings.cpp). The library keeps the server it found:
  // call cupsSetServer(nullptr) after making one.
  class ServedProcess {
   public:
    explicit ServedProcess(const PrintScheduler& scheduler);
    ~ServedProcess();
    ServedProcess(const ServedProcess&) = delete;
    ServedProcess& operator=(const ServedProcess&) = delete;
  };
  // The environment a client of this scheduler runs with: CUPS_SERVER, the
  // scheduler's own configuration directory as CUPS_SERVERROOT (no lpoptions
  // of the system's), a HOME of its own (none of the user's), LPDEST and
  // PRINTER unset.
  std::vector<std::string> ClientEnvironment() const;
  // The client's home directory (for ~/.cups/lpoptions).
  const std::filesystem::path& home() const { return home_; }

  struct ClientOutcome {
    int status;          // as waitpid gives it
    std::string output;  // standard output and standard error together
  };
  // Runs `command` as a client of this scheduler, with `environment` changed
  // further ("NAME=value"; "NAME=" unsets).
  ClientOutcome RunClient(const std::vector<std::string>& command,
                          const std::vector<std::string>& environment = {}) const;
  // Runs a spooler client command (lpadmin, cupsdisable, lp ...) against this
  // scheduler; throws when it fails.
  void Run(const std::vector<std::string>& command, std::string_view input = {}) const;
  // Leaves printer-state-reasons `reason` (e.g. "media-empty-error") on the
  // queue, the way a printer reports it through its backend: one job is
  // printed to set it; the captured bytes and JobCount start afresh.
  void ReportReason(std::string_view reason);
  // Stops the scheduler; the client environment then finds none running.
  void Stop();
  // Holds the scheduler's process still (SIGSTOP), as a scheduler that hangs:
  // it keeps its port and the system still takes connections for it, but
  // nothing is answered until Thaw(). The queries below wait for answers:
  // thaw first.
  void Freeze();
  void Thaw();

  // Waits until every job has been processed; then the number of jobs the
  // test made (cancelled ones included) and the bytes captured.
  std::size_t JobCount() const;
  // Of those, the jobs that reached the printer, and the jobs neither printed
  // nor cancelled (a job left half-made).
  std::size_t PrintedJobs() const;
  std::size_t UnfinishedJobs() const;
  // The jobs not completed now, without waiting (a job still being sent).
  std::size_t OpenJobs() const;
  std::string Captured() const;
  // The queue's history as lpstat lists it (every job, one a line).
  std::string History() const;
  // The title of the last job the backend printed.
  std::string LastTitle() const;

 private:
  void Start(const Options& options);
  bool StartOnAFreePort(const Options& options);
  std::string Query(const std::vector<std::string>& command) const;
  void WaitIdle() const;
  std::size_t AllJobs() const;

  std::filesystem::path root_;
  std::filesystem::path home_;
  std::filesystem::path capture_;
  int port_ = 0;
  pid_t pid_ = -1;
  bool frozen_ = false;
  std::size_t jobsBefore_ = 0;
  std::size_t printedBefore_ = 0;
};

}  // namespace tarnwell::test
