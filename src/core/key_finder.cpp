#include "core/key_finder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/cpu_features.h"

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#endif

namespace tarnwell {

namespace {

constexpr std::size_t kPairSample = std::size_t{64} << 10;

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARNWELL_KEY_FINDER_COUNTS_AVX2 1
// The counts below, 32 places a step: on a list of 100 KB the byte-by-byte
// loops took 0.3 ms, a quarter of the whole search.
__attribute__((target("avx2,popcnt"))) std::uint32_t CountOfAvx2(const unsigned char* s, std::size_t size,
                                                                 unsigned char c) {
  const __m256i wanted = _mm256_set1_epi8(static_cast<char>(c));
  std::uint32_t count = 0;
  std::size_t p = 0;
  for (; p + 32 <= size; p += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + p));
    count += static_cast<std::uint32_t>(
        __builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, wanted)))));
  }
  for (; p < size; ++p) count += static_cast<std::uint32_t>(s[p] == c);
  return count;
}

__attribute__((target("avx2,popcnt"))) std::uint32_t PairFitsAvx2(const unsigned char* s, std::size_t starts,
                                                                  std::size_t x, std::size_t y, unsigned char a,
                                                                  unsigned char b) {
  const __m256i va = _mm256_set1_epi8(static_cast<char>(a));
  const __m256i vb = _mm256_set1_epi8(static_cast<char>(b));
  std::uint32_t fits = 0;
  std::size_t p = 0;
  for (; p + 32 <= starts; p += 32) {
    const __m256i atX = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + p + x));
    const __m256i atY = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + p + y));
    const __m256i both = _mm256_and_si256(_mm256_cmpeq_epi8(atX, va), _mm256_cmpeq_epi8(atY, vb));
    fits += static_cast<std::uint32_t>(__builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(both))));
  }
  for (; p < starts; ++p) fits += static_cast<std::uint32_t>((s[p + x] == a) & (s[p + y] == b));
  return fits;
}
#endif

// How often `c` is in `sample`.
std::uint32_t CountOf(std::string_view sample, unsigned char c, bool avx2) {
  const auto* s = reinterpret_cast<const unsigned char*>(sample.data());
#if defined(TARNWELL_KEY_FINDER_COUNTS_AVX2)
  if (avx2) return CountOfAvx2(s, sample.size(), c);
#else
  (void)avx2;
#endif
  std::uint32_t count = 0;
  for (std::size_t p = 0; p < sample.size(); ++p) count += static_cast<std::uint32_t>(s[p] == c);
  return count;
}

// Starts in `sample` where needle[x] and needle[y] both fit.
std::uint32_t PairFits(std::string_view sample, std::string_view needle, std::size_t x, std::size_t y,
                       bool avx2) {
  const auto* s = reinterpret_cast<const unsigned char*>(sample.data());
  const auto a = static_cast<unsigned char>(needle[x]);
  const auto b = static_cast<unsigned char>(needle[y]);
  const std::size_t starts = sample.size() - needle.size() + 1;
#if defined(TARNWELL_KEY_FINDER_COUNTS_AVX2)
  if (avx2) return PairFitsAvx2(s, starts, x, y, a, b);
#else
  (void)avx2;
#endif
  std::uint32_t fits = 0;
  for (std::size_t p = 0; p < starts; ++p)
    fits += static_cast<std::uint32_t>((s[p + x] == a) & (s[p + y] == b));
  return fits;
}

}  // namespace

KeyFinder::KeyFinder(std::string_view needle, std::string_view sample) : needle_(needle), avx2_(UseAvx2()) {
  if (needle.size() < 2) return;
  // Only the needle's own bytes are counted.
  std::array<std::uint32_t, 256> counts{};
  std::array<bool, 256> counted{};
  for (const char byte : needle) {
    const auto c = static_cast<unsigned char>(byte);
    if (counted[c]) continue;
    counted[c] = true;
    counts[c] = CountOf(sample, c, avx2_);
  }
  // Without a sample, assume blanks and dots are common, digits less so.
  counts[' '] += 4;
  counts['.'] += 2;
  for (unsigned char c = '0'; c <= '9'; ++c) counts[c] += 1;
  const auto count = [&](std::size_t i) { return counts[static_cast<unsigned char>(needle[i])]; };
  first_ = 0;
  for (std::size_t i = 1; i < needle.size(); ++i) {
    if (count(i) < count(first_)) first_ = i;
  }
  // The second byte: the rarest of the others, and among equally rare ones
  // the farthest from the first, since neighbouring bytes tend to go together
  // ("ZZ" in a state and in a route alike).
  const auto distance = [&](std::size_t i) { return i > first_ ? i - first_ : first_ - i; };
  second_ = first_ == 0 ? 1 : 0;
  for (std::size_t i = 0; i < needle.size(); ++i) {
    if (i == first_) continue;
    if (count(i) < count(second_) || (count(i) == count(second_) && distance(i) > distance(second_)))
      second_ = i;
  }
  // A part of the sample is enough to tell the pairs apart, and costs a
  // tenth of a millisecond rather than a millisecond for ten pairs.
  sample = sample.substr(0, std::min<std::size_t>(sample.size(), kPairSample));
  if (sample.size() < needle.size()) return;

  // Bytes that are each rare can still go together often, and common ones
  // seldom: in a list "K" and "7" are everywhere, but "L" two places before
  // "7" hardly ever. Among the needle's rarest places, the pair that fits
  // least often in the sample is tested; the pair chosen from the bytes alone
  // stays on a tie.
  constexpr std::size_t kPlaces = 5;
  std::vector<std::size_t> places(needle.size());
  for (std::size_t i = 0; i < places.size(); ++i) places[i] = i;
  std::stable_sort(places.begin(), places.end(),
                   [&](std::size_t x, std::size_t y) { return count(x) < count(y); });
  places.resize(std::min(places.size(), kPlaces));
  std::uint32_t fewest = PairFits(sample, needle, first_, second_, avx2_);
  for (std::size_t i = 0; i < places.size() && fewest > 0; ++i) {
    for (std::size_t j = i + 1; j < places.size() && fewest > 0; ++j) {
      const std::uint32_t fits = PairFits(sample, needle, places[i], places[j], avx2_);
      if (fits < fewest) {
        fewest = fits;
        first_ = places[i];
        second_ = places[j];
      }
    }
  }
}

namespace {

// The candidates of one step: a set bit for each start whose two tested bytes
// fit. Each is then compared in full, lowest first.
// Keys are short: a loop the compiler unrolls beats a call to memcmp, which
// costs more than the compare itself when nearly every candidate fails.
inline bool SameBytes(const char* text, std::string_view needle) {
  if (needle.size() > 16) return std::memcmp(text, needle.data(), needle.size()) == 0;
  for (std::size_t i = 0; i < needle.size(); ++i) {
    if (text[i] != needle[i]) return false;
  }
  return true;
}

inline const char* Verify(const char* p, std::uint64_t hits, std::string_view needle) {
  while (hits != 0) {
    const char* start = p + __builtin_ctzll(hits);
    if (SameBytes(start, needle)) return start;
    hits &= hits - 1;
  }
  return nullptr;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARNWELL_KEY_FINDER_AVX2 1
// A set byte for each of the 32 starts at q whose two tested bytes fit.
__attribute__((target("avx2"))) inline __m256i Candidates(const char* q, std::size_t first,
                                                          std::size_t second, __m256i a, __m256i b) {
  const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + first));
  const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + second));
  return _mm256_and_si256(_mm256_cmpeq_epi8(va, a), _mm256_cmpeq_epi8(vb, b));
}

// The first step of 64 starts at or after p whose two tested bytes fit
// somewhere, with its candidates in `hits`; or the first p with fewer than
// m + 63 bytes left. The two halves are joined before the one branch, so that
// a step without candidates costs no more than the loads. Kept apart from the
// comparing (which may call memcmp) so that nothing in this loop is put on
// the stack between steps.
__attribute__((target("avx2"), noinline)) const char* NextCandidates(const char* p, const char* end,
                                                                     std::size_t m, std::size_t first,
                                                                     std::size_t second, char byteA,
                                                                     char byteB, std::uint64_t& hits) {
  const __m256i a = _mm256_set1_epi8(byteA);
  const __m256i b = _mm256_set1_epi8(byteB);
  for (; static_cast<std::size_t>(end - p) >= m + 63; p += 64) {
    const __m256i low = Candidates(p, first, second, a, b);
    const __m256i high = Candidates(p + 32, first, second, a, b);
    const __m256i any = _mm256_or_si256(low, high);
    if (_mm256_testz_si256(any, any) == 0) {
      hits = static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
             (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32);
      return p;
    }
  }
  hits = 0;
  return p;
}

// Returns where it stopped (fewer than m + 31 bytes left) or sets `found`.
__attribute__((target("avx2"))) const char* FindAvx2(const char* p, const char* end, std::string_view needle,
                                                     std::size_t first, std::size_t second,
                                                     const char** found) {
  const std::size_t m = needle.size();
  for (;;) {
    std::uint64_t hits = 0;
    p = NextCandidates(p, end, m, first, second, needle[first], needle[second], hits);
    if (hits == 0) break;
    if (const char* start = Verify(p, hits, needle)) {
      *found = start;
      return p;
    }
    p += 64;
  }
  const __m256i a = _mm256_set1_epi8(needle[first]);
  const __m256i b = _mm256_set1_epi8(needle[second]);
  while (static_cast<std::size_t>(end - p) >= m + 31) {
    const std::uint64_t hits =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(Candidates(p, first, second, a, b)));
    if (const char* start = Verify(p, hits, needle)) {
      *found = start;
      return p;
    }
    p += 32;
  }
  return p;
}
#endif

}  // namespace

const char* KeyFinder::Find(const char* p, const char* end) const {
  const std::size_t m = needle_.size();
  if (static_cast<std::size_t>(end - p) < m) return nullptr;
  if (m == 1) return static_cast<const char*>(std::memchr(p, needle_[0], static_cast<std::size_t>(end - p)));
#if defined(TARNWELL_KEY_FINDER_AVX2)
  if (avx2_) {
    const char* found = nullptr;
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
    const auto hits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(va, a), _mm_cmpeq_epi8(vb, b))));
    if (const char* start = Verify(p, hits, needle_)) return start;
    p += 16;
  }
#endif
  return static_cast<const char*>(memmem(p, static_cast<std::size_t>(end - p), needle_.data(), m));
}

}  // namespace tarnwell
