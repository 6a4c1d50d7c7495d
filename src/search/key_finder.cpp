/*
 * Searches a byte range for the earliest occurrence of a needle, testing many start positions at
 * once. The constructor picks two needle positions whose bytes look rare in a sample, and Find
 * compares just those two bytes across each vector step, running a full memcmp where both agree.
 * The sample therefore affects speed, not the result. Wide steps come first, narrower ones take
 * what is left, and memmem finishes the tail.
 */
#include "search/key_finder.h"

#include <cstring>

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#endif

namespace tarnwell {

KeyFinder::KeyFinder(std::string_view needle, std::string_view sample) : needle_(needle) {
  // A one-byte needle has no pair to choose; Find hands it to memchr.
  if (needle.size() < 2) return;
  std::array<std::uint32_t, 256> counts{};
  for (unsigned char c : sample) ++counts[c];
  // Without a sample, assume blanks and dots are common, digits less so.
  counts[' '] += 4;
  counts['.'] += 2;
  for (unsigned char c = '0'; c <= '9'; ++c) counts[c] += 1;
  const auto count = [&](std::size_t i) { return counts[static_cast<unsigned char>(needle[i])]; };
  first_ = 0;
  for (std::size_t i = 1; i < needle.size(); ++i) {
    if (count(i) < count(first_)) first_ = i;
  }
  second_ = first_ == 0 ? 1 : 0;
  for (std::size_t i = 0; i < needle.size(); ++i) {
    // Ties go to the later position here but to the earlier one for first_, which spreads the
    // pair. With no sample, "10 A" gives first_ 3 ('A', count 0) and second_ 1 ('0', tied with '1'
    // at count 1).
    if (i != first_ && (count(i) < count(second_) || (count(i) == count(second_) && i > second_))) second_ = i;
  }
}

namespace {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARNWELL_KEY_FINDER_AVX2 1
// 32 starts a step; returns where it stopped (fewer than m + 31 bytes left) or
// sets `found`.
__attribute__((target("avx2"))) const char* FindAvx2(const char* p, const char* end, std::string_view needle,
                                                     std::size_t first, std::size_t second, const char** found) {
  const std::size_t m = needle.size();
  const __m256i a = _mm256_set1_epi8(needle[first]);
  const __m256i b = _mm256_set1_epi8(needle[second]);
  // The last start tested is p + 31 and needs m bytes, so m + 31 keeps both loads and the memcmp
  // inside the range.
  while (static_cast<std::size_t>(end - p) >= m + 31) {
    const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + first));
    const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + second));
    auto hits = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(va, a), _mm256_cmpeq_epi8(vb, b))));
    while (hits != 0) {
      const char* start = p + __builtin_ctz(hits);
      if (std::memcmp(start, needle.data(), m) == 0) {
        *found = start;
        return p;
      }
      // Clears the lowest set bit, so candidates are tried in ascending order and the first match
      // is the earliest.
      hits &= hits - 1;
    }
    p += 32;
  }
  return p;
}

const bool kHaveAvx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

const char* KeyFinder::Find(const char* p, const char* end) const {
  const std::size_t m = needle_.size();
  if (static_cast<std::size_t>(end - p) < m) return nullptr;
  if (m == 1) return static_cast<const char*>(std::memchr(p, needle_[0], static_cast<std::size_t>(end - p)));
#if defined(TARNWELL_KEY_FINDER_AVX2)
  if (kHaveAvx2) {
    const char* found = nullptr;
    // With m = 5 this leaves under 36 bytes, the 16-byte loop under 20.
    p = FindAvx2(p, end, needle_, first_, second_, &found);
    if (found != nullptr) return found;
  }
#endif
#if defined(__SSE2__)
  const __m128i a = _mm_set1_epi8(needle_[first_]);
  const __m128i b = _mm_set1_epi8(needle_[second_]);
  // Every start tested in one step, p to p + 15, must leave room for the needle.
  while (static_cast<std::size_t>(end - p) >= m + 15) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + first_));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + second_));
    auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(va, a), _mm_cmpeq_epi8(vb, b))));
    while (hits != 0) {
      const char* start = p + __builtin_ctz(hits);
      if (std::memcmp(start, needle_.data(), m) == 0) return start;
      hits &= hits - 1;
    }
    p += 16;
  }
#endif
  return static_cast<const char*>(memmem(p, static_cast<std::size_t>(end - p), needle_.data(), m));
}

}  // namespace tarnwell
