#include "term/fault_restore.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>

namespace tarnwell {
namespace {

constexpr std::array<int, 7> kFaults = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// What the handler needs, set before it is installed: no allocation, no lock
// in a handler.
struct FaultState {
  int fd = -1;
  termios saved{};
  std::array<char, 128> reset{};
  std::size_t resetLength = 0;
  std::array<struct sigaction, kFaults.size()> previous{};
};
FaultState gState;

void OnFault(int signal) {
  ::tcsetattr(gState.fd, TCSANOW, &gState.saved);
  [[maybe_unused]] const ssize_t written = ::write(gState.fd, gState.reset.data(), gState.resetLength);
  for (std::size_t i = 0; i < kFaults.size(); ++i) {
    if (kFaults[i] == signal) ::sigaction(signal, &gState.previous[i], nullptr);
  }
  // Blocked until the handler returns; a fault of the code itself comes
  // again at once, with the handler that was there before.
  ::raise(signal);
}

}  // namespace

FaultRestore::FaultRestore(int fd, const termios& saved, std::string_view resetText) {
  gState.fd = fd;
  gState.saved = saved;
  SetResetText(resetText);
  struct sigaction action {};
  action.sa_handler = OnFault;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kFaults.size(); ++i) ::sigaction(kFaults[i], &action, &gState.previous[i]);
}

void FaultRestore::SetResetText(std::string_view resetText) {
  // Shorter first, then the text: a fault in between sends no stray bytes.
  gState.resetLength = 0;
  const std::size_t length = std::min(resetText.size(), gState.reset.size());
  std::memcpy(gState.reset.data(), resetText.data(), length);
  gState.resetLength = length;
}

FaultRestore::~FaultRestore() {
  for (std::size_t i = 0; i < kFaults.size(); ++i) ::sigaction(kFaults[i], &gState.previous[i], nullptr);
}

}  // namespace tarnwell
