/*
 * Runs a private CUPS scheduler for tests, with all its files in a temporary directory and one
 * queue that writes jobs to a file instead of a printer. Construction writes the configuration,
 * starts cupsd on a free loopback port and adds the queue. Commands then run as children whose
 * environment points at that port, and most results are read only after WaitIdle has seen the
 * queue empty. Destruction stops the scheduler before it removes the directory.
 */
#include "support/print_scheduler.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "io/unique_fd.h"
#include "support/child_start.h"

namespace tarnwell::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The spooler's programs live in sbin, which an ordinary user's PATH may lack.
constexpr const char* kPath = "/usr/sbin:/usr/bin:/sbin:/bin";

// Prints its device line when asked; otherwise appends the job to the file
// after "capture:", its title beside it and its id to a list of jobs printed. FILE.ctl, when present, is run
// first, so that a test can make the "printer" report a state.
constexpr std::string_view kCaptureBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Capture to file"'; exit 0; fi
f=${DEVICE_URI#capture:}
[ -f "$f.ctl" ] && . "$f.ctl"
printf '%s' "$3" > "$f.title"
echo "$1" >> "$f.jobs"
if [ -n "$6" ]; then cat "$6" >> "$f"; else cat >> "$f"; fi
)";

void WriteFile(const fs::path& path, std::string_view text, fs::perms perms = fs::perms(0644)) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
  out.close();
  // Set explicitly, because the mode of a newly created file depends on the umask and an existing
  // file would keep its old one.
  fs::permissions(path, perms);
}

// A file that does not exist reads as empty, which is what the capture files are before the first
// job.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Binding to port 0 lets the kernel choose, and getsockname tells which port it chose. The socket
// is closed again so that the scheduler can bind the port, which from then on anyone may take.
int FreePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("no free port: " + std::string(std::strerror(errno)));
  }
  ::close(s);
  return ntohs(address.sin_port);
}

// Tells that some process accepts connections on the port, not which one; ListensOn answers that.
bool Answers(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(s);
  return connected;
}

// Whether process `pid` itself holds the listening TCP socket on `port`. A
// port that was free when chosen may be taken by another test's scheduler
// before this one binds it; answering on the port is not enough then.
bool ListensOn(pid_t pid, int port) {
  // Finds the socket's inode in the kernel's table first, then looks for that inode among the
  // descriptors of the process.
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  std::string inode;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, node;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> node;
    const std::size_t colon = local.find(':');
    if (state != "0A" || colon == std::string::npos) continue;  // 0A: listening
    // The local address is written as hex address:port, so 0100007F:0277 is port 631 on 127.0.0.1.
    if (std::stoi(local.substr(colon + 1), nullptr, 16) != port) continue;
    inode = node;
    break;
  }
  // Nobody listens on the port yet.
  if (inode.empty()) return false;
  const std::string socket = "socket:[" + inode + "]";
  // With an error code a process that has already gone gives an empty listing, and so false,
  // instead of an exception.
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code unreadable;
    if (fs::read_symlink(fd.path(), unreadable).string() == socket) return true;
  }
  return false;
}

struct Finished {
  int status;
  std::string out;  // standard output and standard error
};

// The environment with the spooler's programs on the PATH.
std::vector<std::string> WithSpoolerPath(std::vector<std::string> env) {
  // The old entry must go, not just be followed by a new one: StartChild searches this same list
  // for the program, and the child should see the same single PATH.
  std::erase_if(env, [](const std::string& e) { return e.starts_with("PATH="); });
  env.push_back(std::string("PATH=") + kPath);
  return env;
}

// Runs `argv` with `env` and `input` on its standard input, and waits for its
// end.
Finished RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  std::string_view input) {
  int inPipe[2];
  int outPipe[2];
  // Close-on-exec keeps the pipe's original ends out of the child; the copies dup2 makes for its
  // streams stay open. Otherwise a child reading its input would hold the writing end itself and
  // never see the end of file.
  if (::pipe2(inPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (::pipe2(outPipe, O_CLOEXEC) != 0) {
    ::close(inPipe[0]);
    ::close(inPipe[1]);
    throw std::runtime_error("pipe");
  }
  pid_t pid = -1;
  try {
    pid = StartChild(
        {.argv = argv, .env = WithSpoolerPath(env), .in = inPipe[0], .out = outPipe[1], .err = outPipe[1]});
  } catch (...) {
    // No child exists at this point, so all four ends are still this function's to close.
    for (const int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1]}) ::close(fd);
    throw;
  }
  ::close(inPipe[0]);
  ::close(outPipe[1]);
  // Small inputs only: the pipe takes them whole.
  const bool written = input.empty() || ::write(inPipe[1], input.data(), input.size()) >= 0;
  ::close(inPipe[1]);
  Finished result{0, {}};
  char buffer[4096];
  for (;;) {
    // The output is drained before waitpid: a child that fills the pipe would block, and waiting
    // for it first would never end. Zero bytes mean that the last holder of the writing end has
    // closed it.
    const ssize_t n = ::read(outPipe[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(outPipe[0]);
  while (::waitpid(pid, &result.status, 0) < 0 && errno == EINTR) {
  }
  // Reported only now, so that the child has been waited for and the descriptors are closed first.
  if (!written) throw std::runtime_error("write to " + argv[0]);
  return result;
}

std::string Joined(const std::vector<std::string>& argv) {
  std::string text;
  for (const std::string& a : argv) text += (text.empty() ? "" : " ") + a;
  return text;
}

}  // namespace

// The destructor does not run for an object whose constructor throws, so the clean-up is done
// here. `root_` is still empty if not even the directory could be made.
PrintScheduler::PrintScheduler(Options options) {
  try {
    Start(options);
  } catch (...) {
    Stop();
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
    throw;
  }
}

void PrintScheduler::Start(const Options& options) {
  std::string pattern = (fs::temp_directory_path() / "tarnwell-cups-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so `pattern` holds the real name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  // Backends of root's scheduler run as lp, which must get to the capture file.
  fs::permissions(root_, fs::perms(0755));
  for (const char* dir : {"etc", "spool/tmp", "cache", "state", "log", "run", "out", "bin/backend", "home"}) {
    fs::create_directories(root_ / dir);
  }
  home_ = root_ / "home";
  capture_ = root_ / "out" / "cap.txt";
  // ServerBin will point at this `bin`, so that cupsd finds the capture backend there. It looks
  // for its own helper programs in the same place, hence the link to the installed ones.
  fs::create_directory_symlink("/usr/lib/cups/daemon", root_ / "bin" / "daemon");
  WriteFile(root_ / "bin/backend/capture", kCaptureBackend, fs::perms(0755));
  if (::geteuid() == 0) {
    if (const passwd* lp = ::getpwnam("lp")) {
      // The backend creates the capture file and its companions in `out`, so lp must own that
      // directory.
      if (::chown((root_ / "out").c_str(), lp->pw_uid, lp->pw_gid) != 0) throw std::runtime_error("chown");
    }
  }
  // A few tries: the port may go to another scheduler between its choice
  // and the bind.
  for (int attempt = 0;; ++attempt) {
    // At most five tries, 0 to 4. A failed try may leave a scheduler running that never got its
    // port, which is why Stop comes before the next.
    if (StartOnAFreePort(options)) break;
    Stop();
    if (attempt == 4) {
      // cupsd.out is opened for appending, so it holds the output of all the tries.
      throw std::runtime_error("the print scheduler did not start: " + ReadFile(root_ / "log" / "cupsd.out") +
                               ReadFile(root_ / "log" / "error_log"));
    }
  }
  // After -p, -E enables the queue and makes it accept jobs; placed before it, lpadmin would take
  // it as a request for encryption. The backend gets the path back by cutting "capture:" off the
  // device URI.
  Run({"lpadmin", "-p", "cap", "-E", "-v", "capture:" + capture_.string()});
  // As the default queue it also gets jobs from clients that name no printer.
  Run({"lpadmin", "-d", "cap"});
}

// Starts the scheduler on a port that was free a moment ago; false when
// another process had it first.
bool PrintScheduler::StartOnAFreePort(const Options& options) {
  port_ = FreePort();
  const std::string r = root_.string();
  // Each directory is placed under `root_`, so the scheduler shares no spool, cache or log with
  // one the system runs.
  WriteFile(root_ / "cups-files.conf", "ServerRoot " + r + "/etc\nRequestRoot " + r + "/spool\nTempDir " + r +
                                           "/spool/tmp\nCacheDir " + r + "/cache\nStateDir " + r +
                                           "/state\nServerBin " + r + "/bin\nErrorLog " + r +
                                           "/log/error_log\nAccessLog " + r + "/log/access_log\nPageLog " +
                                           r + "/log/page_log\nPrintcap " + r + "/state/printcap\n");
  // Written anew for each try because the port changes. Without authentication and with an open
  // policy, lpadmin can set up the queue without a password.
  WriteFile(root_ / "cupsd.conf",
            "Listen 127.0.0.1:" + std::to_string(port_) + "\nListen " + r +
                "/run/cups.sock\nBrowsing No\nWebInterface No\nDefaultAuthType None\nPreserveJobFiles No\n"
                "LogLevel warn\nTimeout " +
                std::to_string(options.timeout.count()) +
                "\n<Location />\nOrder allow,deny\nAllow 127.0.0.1\nAllow @LOCAL\n</Location>\n"
                "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");

  const fs::path log = root_ / "log" / "cupsd.out";
  {
    // The block closes the parent's copy of the log as soon as the child has its own.
    const UniqueFd logFd(::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!logFd.valid()) throw std::runtime_error("cannot open " + log.string());
    // With -f cupsd stays in the foreground, so `pid_` is the scheduler itself. ListensOn, Freeze
    // and Stop all depend on that.
    pid_ = StartChild({.argv = {"cupsd", "-f", "-c", r + "/cupsd.conf", "-s", r + "/cups-files.conf"},
                       .env = WithSpoolerPath(EnvironmentWith({})),
                       .out = logFd.get(),
                       .err = logFd.get()});
  }
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::optional<std::chrono::steady_clock::time_point> answeredByAnother;
  while (!ListensOn(pid_, port_)) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // waitpid has already collected the process; keeping the number could make Stop signal an
      // unrelated one.
      pid_ = -1;
      return false;
    }
    const auto now = std::chrono::steady_clock::now();
    // The child is still running here, and the caller's Stop ends it.
    if (now > deadline) return false;
    // Another process answers on the port while this scheduler has not
    // bound it: it never will.
    if (!answeredByAnother && Answers(port_)) answeredByAnother = now;
    // The two seconds allow for this scheduler binding the port between the ListensOn and Answers
    // calls. The answer was then its own, and the next round of the loop sees it listening.
    if (answeredByAnother && now - *answeredByAnother > 2s) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

PrintScheduler::~PrintScheduler() {
  Stop();
  // The error is dropped because a destructor must not throw.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void PrintScheduler::Stop() {
  // Makes a second call harmless, and keeps kill from getting -1, which would signal every process
  // it may reach.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // A frozen scheduler takes the signal once it runs again.
  Thaw();
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

void PrintScheduler::Freeze() {
  if (pid_ <= 0 || frozen_) return;
  ::kill(pid_, SIGSTOP);
  // Stopped for certain before the test goes on.
  siginfo_t info{};
  // waitid returns once the process has really stopped; kill alone does not wait for that. WNOWAIT
  // leaves the report in place for a later wait.
  while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WSTOPPED | WNOWAIT) < 0 && errno == EINTR) {
  }
  frozen_ = true;
}

void PrintScheduler::Thaw() {
  if (pid_ <= 0 || !frozen_) return;
  ::kill(pid_, SIGCONT);
  frozen_ = false;
}

// Changes the environment of the test process itself, for code under test that talks to CUPS
// without a child process.
PrintScheduler::ServedProcess::ServedProcess(const PrintScheduler& scheduler) {
  ::setenv("CUPS_SERVER", scheduler.server().c_str(), 1);
}
// Removes the variable and does not put back an earlier value, so two of these should not overlap.
PrintScheduler::ServedProcess::~ServedProcess() { ::unsetenv("CUPS_SERVER"); }

std::string PrintScheduler::server() const { return "localhost:" + std::to_string(port_); }

std::vector<std::string> PrintScheduler::ClientEnvironment() const {
  // The empty LPDEST and PRINTER remove those variables, which would otherwise override the
  // default queue. HOME and CUPS_SERVERROOT keep the user's and the system's client settings out.
  return {"CUPS_SERVER=" + server(), "CUPS_SERVERROOT=" + (root_ / "etc").string(), "HOME=" + home_.string(),
          "LPDEST=", "PRINTER="};
}

PrintScheduler::ClientOutcome PrintScheduler::RunClient(const std::vector<std::string>& command,
                                                        const std::vector<std::string>& environment) const {
  std::vector<std::string> changes = ClientEnvironment();
  // The caller's entries come last and so win over the ones above, except PATH, which RunToEnd
  // replaces in any case.
  changes.insert(changes.end(), environment.begin(), environment.end());
  Finished done = RunToEnd(command, EnvironmentWith(changes), {});
  // A failing command does not throw here as it does in Run. The status is the raw one from
  // waitpid, to be read with WIFEXITED and WEXITSTATUS.
  return {done.status, std::move(done.out)};
}

void PrintScheduler::Run(const std::vector<std::string>& command, std::string_view input) const {
  const Finished done = RunToEnd(command, EnvironmentWith(ClientEnvironment()), input);
  if (!WIFEXITED(done.status) || WEXITSTATUS(done.status) != 0) {
    // The message carries the command's output, standard error included, since that is where the
    // cause is.
    throw std::runtime_error(Joined(command) + " failed: " + done.out);
  }
}

std::string PrintScheduler::Query(const std::vector<std::string>& command) const {
  const Finished done = RunToEnd(command, EnvironmentWith(ClientEnvironment()), {});
  if (!WIFEXITED(done.status) || WEXITSTATUS(done.status) != 0) {
    throw std::runtime_error(Joined(command) + " failed: " + done.out);
  }
  return done.out;
}

void PrintScheduler::WaitIdle() const {
  // A job that is never finished stays "not completed"; the caller sees it
  // in the count.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // A frozen scheduler does not answer lpstat, so Thaw must come before this and before the
  // methods that call it.
  while (!Query({"lpstat", "-W", "not-completed", "-o"}).empty() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
}

// Makes the printer report a state by sending a job through it: the backend runs the control file,
// whose line on standard error CUPS reads as a state reason to add. That job is then taken out of
// the capture and the counts.
void PrintScheduler::ReportReason(std::string_view reason) {
  const fs::path control = capture_.string() + ".ctl";
  WriteFile(control, "echo \"STATE: +" + std::string(reason) + "\" >&2\n");
  Run({"lp", "-d", "cap", "-t", "reason", "-"}, "x\n");
  // The backend must have read the control file before it is removed, and it must be gone before
  // the next job, which would otherwise report the reason again.
  WaitIdle();
  fs::remove(control);
  WriteFile(capture_, "");
  jobsBefore_ = AllJobs();
  // PrintedJobs already subtracts the old value, so adding gives the new total: with 1 counted
  // before and 2 lines in the file, 1 + (2 - 1) = 2. AllJobs subtracts nothing, so its result is
  // simply stored.
  printedBefore_ += PrintedJobs();
}

// Counts the jobs sent since the last ReportReason, whether or not they were printed.
std::size_t PrintScheduler::JobCount() const { return AllJobs() - jobsBefore_; }

std::size_t PrintScheduler::AllJobs() const {
  WaitIdle();
  std::istringstream lines(Query({"lpstat", "-W", "all", "-o"}));
  std::size_t count = 0;
  // lpstat writes one line for each job.
  for (std::string line; std::getline(lines, line);) count += line.empty() ? 0 : 1;
  return count;
}

std::size_t PrintScheduler::PrintedJobs() const {
  WaitIdle();
  const std::string jobs = ReadFile(capture_.string() + ".jobs");
  // The backend adds a line with the job's id on each run, so this counts jobs that reached the
  // printer, not those merely queued.
  return static_cast<std::size_t>(std::count(jobs.begin(), jobs.end(), '\n')) - printedBefore_;
}

// Waits first, so what it counts is stuck and not just slow. OpenJobs gives the count at this
// moment.
std::size_t PrintScheduler::UnfinishedJobs() const {
  WaitIdle();
  return OpenJobs();
}

std::size_t PrintScheduler::OpenJobs() const {
  std::istringstream lines(Query({"lpstat", "-W", "not-completed", "-o"}));
  std::size_t count = 0;
  for (std::string line; std::getline(lines, line);) count += line.empty() ? 0 : 1;
  return count;
}

// The backend appends, so this is the text of all jobs since the last ReportReason, one after the
// other.
std::string PrintScheduler::Captured() const {
  WaitIdle();
  return ReadFile(capture_);
}

// Unlike JobCount, this also lists the jobs that ReportReason sent.
std::string PrintScheduler::History() const {
  WaitIdle();
  return Query({"lpstat", "-W", "all", "-o"});
}

// Each job overwrites the title file, so only the latest title is there.
std::string PrintScheduler::LastTitle() const {
  WaitIdle();
  return ReadFile(capture_.string() + ".title");
}

}  // namespace tarnwell::test
