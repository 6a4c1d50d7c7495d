/*
 * Scans raw byte ranges for CR and LF, counts line ends and squeezes out NUL bytes. The searches
 * and the tally work in 16- or 32-byte vector steps where the build and processor allow, then
 * finish the remainder byte by byte. TallyLineEnds picks one of three implementations, and each
 * hands its leftover bytes to TallyTail, so the pairing rule at the seam must agree between them.
 * Nothing is kept between calls, and no load goes outside the range given.
 */
#include "io/line_ends.h"

#include <cstring>

#include "core/cpu_features.h"

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#endif

namespace tarnwell {

namespace {

#if defined(__SSE2__)
inline __m128i Load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
// Bit i of the result is set when byte i of `v` equals `c`, so bit order follows address order.
inline unsigned Mask(__m128i v, char c) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
}
#endif

inline bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

const char* FindLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
  // A full 16 bytes must remain, or the load would read past `end`; the byte loop below takes the
  // rest.
  while (end - p >= 16) {
    const __m128i v = Load(p);
    const unsigned m = Mask(v, '\r') | Mask(v, '\n');
    if (m != 0) return p + __builtin_ctz(m);
    p += 16;
  }
#endif
  for (; p < end; ++p) {
    if (IsLineEnd(*p)) return p;
  }
  return end;
}

const char* FindLastLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    const __m128i v = Load(end - 16);
    const unsigned m = Mask(v, '\r') | Mask(v, '\n');
    // The highest set bit is the last match: with line ends at bytes 3 and 9, m is 0x208, clz
    // gives 22, and 31 - 22 = 9.
    if (m != 0) return end - 16 + (31 - __builtin_clz(m));
    end -= 16;
  }
#endif
  while (end > p) {
    --end;
    if (IsLineEnd(*end)) return end;
  }
  return nullptr;
}

std::size_t DropNuls(char* p, std::size_t n) {
  char* out = static_cast<char*>(std::memchr(p, '\0', n));
  if (out == nullptr) return n;
  const char* in = out;
  const char* end = p + n;
  // Moves each run between NULs down to `out`, which never passes `in`. For "a\0b\0c" both start
  // at 1, b moves to 1 and c to 2, and the length returned is 3.
  while (in < end) {
    const char* nul = static_cast<const char*>(std::memchr(in, '\0', static_cast<std::size_t>(end - in)));
    const char* stop = nul != nullptr ? nul : end;
    const auto run = static_cast<std::size_t>(stop - in);
    // Source and target may overlap, which memcpy does not allow.
    std::memmove(out, in, run);
    out += run;
    in = stop + (nul != nullptr ? 1 : 0);
  }
  return static_cast<std::size_t>(out - p);
}

bool NoCarriageReturn(const char* p, const char* end) {
  return std::memchr(p, '\r', static_cast<std::size_t>(end - p)) == nullptr;
}

namespace {

// The byte-by-byte rule, for what the vector loops leave over. `from` is where
// the tally goes on inside [start, end).
void TallyTail(const char* start, const char* from, const char* end, LineEndTally& tally) {
  for (const char* q = from; q < end; ++q) {
    const bool lfNext = q + 1 < end && q[1] == '\n';
    if (*q == '\0') tally.holdsNul = true;
    if (*q == '\n') {
      ++tally.count;
      if (q == start) tally.allCrLf = false;
    } else if (*q == '\r') {
      // A CR before an LF is not counted here because the LF counts for the pair: "\r\n\r" gives
      // 2, one for the LF and one for the final CR.
      if (!lfNext) {
        ++tally.count;
        tally.allCrLf = false;
      }
    }
    // Catches an LF without a CR before it, as in "a\nb". The last byte has no successor to
    // compare, so the callers test it themselves.
    if (q + 1 < end && (*q == '\r') != lfNext) tally.allCrLf = false;
  }
}

}  // namespace

namespace line_ends_detail {

#if defined(__SSE2__)
// Each step compares the CR positions of 16 bytes with the LF positions one
// byte further on: a CR at i must go with an LF at i + 1 and the other way
// round. Line ends are counted in per-byte counters (a match is -1, so
// subtracting adds one), summed before any of them can overflow.
LineEndTally TallySse2(const char* p, const char* end) {
  LineEndTally tally;
  const char* start = p;
  // The steps pair each LF with the byte before it, and the first byte has none.
  if (p < end && *p == '\n') tally.allCrLf = false;
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  __m128i mismatch = _mm_setzero_si128();
  __m128i nuls = _mm_setzero_si128();
  // 17 bytes, because the second load starts at p + 1. At least one byte is therefore always left
  // to TallyTail, which can tell a CR at the very end from one followed by an LF.
  while (end - p >= 17) {
    __m128i counters = _mm_setzero_si128();
    // Each round adds at most 1 to a byte counter, so 255 rounds are the most that fit in 8 bits.
    for (int round = 0; round < 255 && end - p >= 17; ++round, p += 16) {
      const __m128i v = Load(p);
      nuls = _mm_or_si128(nuls, _mm_cmpeq_epi8(v, _mm_setzero_si128()));
      const __m128i isCr = _mm_cmpeq_epi8(v, cr);
      const __m128i lfNext = _mm_cmpeq_epi8(Load(p + 1), lf);
      mismatch = _mm_or_si128(mismatch, _mm_xor_si128(isCr, lfNext));
      counters = _mm_sub_epi8(counters, _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_andnot_si128(lfNext, isCr)));
    }
    // Adds up the counters of each 8-byte half, at most 8 * 255 = 2040 per half; the two halves
    // are then added to the count.
    const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    tally.count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                   static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
  if (_mm_movemask_epi8(mismatch) != 0) tally.allCrLf = false;
  if (_mm_movemask_epi8(nuls) != 0) tally.holdsNul = true;
  TallyTail(start, p, end, tally);
  if (start < end && end[-1] != '\n') tally.allCrLf = false;
  return tally;
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARNWELL_HAVE_AVX2 1
// The same with 32 bytes a step, for processors that have AVX2.
__attribute__((target("avx2"))) LineEndTally TallyAvx2(const char* p, const char* end) {
  LineEndTally tally;
  const char* start = p;
  if (p < end && *p == '\n') tally.allCrLf = false;
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  __m256i mismatch = _mm256_setzero_si256();
  __m256i nuls = _mm256_setzero_si256();
  // 33 bytes for the same reason as 17 in TallySse2: the second load reaches one byte beyond the
  // first.
  while (end - p >= 33) {
    __m256i counters = _mm256_setzero_si256();
    for (int round = 0; round < 255 && end - p >= 33; ++round, p += 32) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      nuls = _mm256_or_si256(nuls, _mm256_cmpeq_epi8(v, _mm256_setzero_si256()));
      const __m256i isCr = _mm256_cmpeq_epi8(v, cr);
      const __m256i lfNext =
          _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1)), lf);
      mismatch = _mm256_or_si256(mismatch, _mm256_xor_si256(isCr, lfNext));
      counters = _mm256_sub_epi8(
          counters, _mm256_or_si256(_mm256_cmpeq_epi8(v, lf), _mm256_andnot_si256(lfNext, isCr)));
    }
    const __m256i sums = _mm256_sad_epu8(counters, _mm256_setzero_si256());
    tally.count += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                            _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
  }
  if (_mm256_movemask_epi8(mismatch) != 0) tally.allCrLf = false;
  if (_mm256_movemask_epi8(nuls) != 0) tally.holdsNul = true;
  TallyTail(start, p, end, tally);
  if (start < end && end[-1] != '\n') tally.allCrLf = false;
  return tally;
}
#endif

LineEndTally TallyPlain(const char* p, const char* end) {
  LineEndTally tally;
  TallyTail(p, p, end, tally);
  if (p < end && end[-1] != '\n') tally.allCrLf = false;
  return tally;
}

}  // namespace line_ends_detail

LineEndTally TallyLineEnds(const char* p, const char* end) {
  using namespace line_ends_detail;
#if defined(TARNWELL_HAVE_AVX2)
  // Asked at run time, since TallyAvx2 is compiled for AVX2 whatever the build targets and its
  // instructions would fault on a processor without it.
  if (UseAvx2()) return TallyAvx2(p, end);
#endif
#if defined(__SSE2__)
  return TallySse2(p, end);
#else
  return TallyPlain(p, end);
#endif
}

}  // namespace tarnwell
