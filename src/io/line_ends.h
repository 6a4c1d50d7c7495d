#pragma once
#include <cstddef>

namespace tarnwell {

// Byte scans over text that is split into lines at CR LF, CR alone or LF alone.
// They sit in the innermost loops of the list scan, so they look at 16 bytes a
// step where the processor allows it.

// The first CR or LF in [p, end), or end when there is none.
const char* FindLineEnd(const char* p, const char* end);

// The last CR or LF in [p, end), or nullptr when there is none.
const char* FindLastLineEnd(const char* p, const char* end);

// What a run of whole lines holds: how many line ends (a CR LF pair counting
// once, a CR as the last byte counting as a line end of its own), and whether
// every line ends with CR LF (each CR followed by an LF, each LF after a CR,
// the run ending with CR LF or empty), and whether it holds a NUL byte (found
// in the same pass). The run must begin at a line start.
struct LineEndTally {
  std::size_t count = 0;
  bool allCrLf = true;
  bool holdsNul = false;
};
LineEndTally TallyLineEnds(const char* p, const char* end);

// The ways of TallyLineEnds; it picks the widest the processor has. Named here
// so that tests can hold each against the plain one.
namespace line_ends_detail {
LineEndTally TallyPlain(const char* p, const char* end);
#if defined(__SSE2__)
LineEndTally TallySse2(const char* p, const char* end);
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
LineEndTally TallyAvx2(const char* p, const char* end);
#endif
}  // namespace line_ends_detail

// Takes the NUL bytes out of [p, p + n), moving the rest together, and
// returns the new length. Readers of the list do this before anything else.
std::size_t DropNuls(char* p, std::size_t n);

// True when [p, end) holds no CR, so that every line in it ends with LF alone
// (or, for the last one, with nothing).
bool NoCarriageReturn(const char* p, const char* end);

// The length of the line end that starts at `p` (1 or 2), given that *p is a
// CR or LF and that `end` bounds the text.
inline std::size_t LineEndLength(const char* p, const char* end) {
  return (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
}

}  // namespace tarnwell
