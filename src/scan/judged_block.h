#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/key_finder.h"
#include "core/match_record.h"
#include "core/search_kinds.h"

namespace tarnwell {

// A line of a block that holds the needle and is not simply NotListed as read.
// Offsets are from the start of the block's lines; the text of a NotListed
// line lies in the line, that of a result in JudgedBlock::results.
struct JudgedLine {
  std::uint32_t start;
  std::uint32_t next;  // the start of the following line
  std::uint32_t textStart;
  std::uint32_t textLength;
  MatchOutcome outcome;
};

// What a reading thread found in one block: its judged lines in order, the
// texts of its results one after the other (copied while the reading thread
// has them in its cache, so that the writing thread reads them in one sweep
// rather than missing its cache at every result), and, where the judged lines
// lie close together, the block's remaining records set out in one piece
// (`rest`), exactly as the scan would write them: the lines as read, and the
// texts of judged lines that are NotListed, each with the writer's line end.
// The scan then writes them in one piece rather than in thousands. A line is
// in one of the two, so together they hold at most the block and its line
// ends. On cache lines of its own: neighbouring blocks are filled by other
// threads.
struct alignas(64) JudgedBlock {
  bool judged = false;  // false: the reading thread had no memory for it, and the scan judges the block
  std::vector<JudgedLine> lines;
  std::string results;
  std::string rest;
  bool restSetOut = false;
};

// Where a block's judged lines lie less than this apart on average, its
// remaining records are set out in one piece: against writing the pieces
// between them straight from the list, that was 7-9 % faster at 2.7 KB apart
// and a third faster at 300 bytes. Farther apart the pieces are large, and
// writing them as they lie costs no copy.
constexpr std::size_t kSetOutRestBelow = 4096;

// The text that every line must contain to be anything but NotListed with the
// line as read is the search's Needle (core/match_record.h); empty when every
// line has to be judged.

// Judges the whole lines `lines` of one block, those that hold the needle.
// `lineStartFinder`: the finder of an LF and the needle, given for a route
// prefix when every line end of the block ends in LF, so that the needle
// elsewhere in a line starts no comparison.
void JudgeBlock(SearchKind kind, std::string_view key, std::string_view needle, const KeyFinder& finder,
                const KeyFinder* lineStartFinder, std::string_view lines, JudgedBlock& judged);

// Sets out the remaining records of `lines`, judged as `judged`, with
// `lineEnd` after each changed line.
void SetOutRest(std::string_view lines, std::string_view lineEnd, JudgedBlock& judged);

}  // namespace tarnwell
