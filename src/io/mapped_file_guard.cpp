#include "io/mapped_file_guard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <mutex>

namespace tarnwell {
namespace {

// Fixed room, so that the handler reads it without locks. Each entry is
// claimed by setting `begin`; the handler trusts an entry whose `end` is set.
struct WatchedRange {
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<std::atomic<bool>*> shrank{nullptr};
};
constexpr int kMaxRanges = 256;
WatchedRange gRanges[kMaxRanges];
struct sigaction gPrevious {};
std::uintptr_t gPageSize = 4096;

void OnBusError(int number, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (WatchedRange& range : gRanges) {
    const std::uintptr_t end = range.end.load(std::memory_order_acquire);
    if (end == 0 || address < range.begin.load(std::memory_order_relaxed) || address >= end) continue;
    // A private page of zero bytes where the file's page was: the read that
    // faulted runs again and goes on.
    void* page = reinterpret_cast<void*>(address & ~(gPageSize - 1));
    if (::mmap(page, gPageSize, PROT_READ, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) == MAP_FAILED) break;
    if (std::atomic<bool>* flag = range.shrank.load(std::memory_order_relaxed)) flag->store(true);
    return;
  }
  // Not ours: as if this handler had never been there.
  if (gPrevious.sa_flags & SA_SIGINFO) {
    gPrevious.sa_sigaction(number, info, context);
  } else if (gPrevious.sa_handler != SIG_IGN && gPrevious.sa_handler != SIG_DFL) {
    gPrevious.sa_handler(number);
  } else {
    ::signal(number, SIG_DFL);  // the faulting read runs again and ends the program
  }
}

void InstallOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (const long page = ::sysconf(_SC_PAGESIZE); page > 0) gPageSize = static_cast<std::uintptr_t>(page);
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &gPrevious);
  });
}

}  // namespace

bool MappedFileGuard::Watch(const void* begin, std::size_t length, std::atomic<bool>* shrank) noexcept {
  Stop();
  InstallOnce();
  const auto from = reinterpret_cast<std::uintptr_t>(begin);
  for (int i = 0; i < kMaxRanges; ++i) {
    std::uintptr_t unused = 0;
    if (!gRanges[i].begin.compare_exchange_strong(unused, from)) continue;
    gRanges[i].shrank.store(shrank, std::memory_order_relaxed);
    gRanges[i].end.store(from + length, std::memory_order_release);
    entry_ = i;
    return true;
  }
  return false;
}

void MappedFileGuard::Stop() noexcept {
  if (entry_ < 0) return;
  WatchedRange& range = gRanges[entry_];
  range.end.store(0, std::memory_order_release);
  range.shrank.store(nullptr, std::memory_order_relaxed);
  range.begin.store(0, std::memory_order_release);
  entry_ = -1;
}

}  // namespace tarnwell
