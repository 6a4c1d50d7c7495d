/*
 * Keeps one process-wide switch for the AVX2 loops, set on first use from what the processor
 * supports.
 */
#include "core/cpu_features.h"

#include <atomic>

namespace tarnwell {
namespace {

bool ProcessorHasAvx2() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

std::atomic<bool>& Avx2Switch() {
  static std::atomic<bool> on{ProcessorHasAvx2()};
  return on;
}

}  // namespace

bool UseAvx2() { return Avx2Switch().load(std::memory_order_relaxed); }

// Asks the processor again, so that allowing the loops cannot turn them on where AVX2 is missing.
void AllowAvx2(bool allowed) { Avx2Switch().store(allowed && ProcessorHasAvx2(), std::memory_order_relaxed); }

}  // namespace tarnwell
