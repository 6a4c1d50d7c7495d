#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "list/entry.h"
#include "list/source_format.h"

namespace tarnwell::list {

// Longer than any line of a real source (BPQ takes 200 bytes of an update
// line, FBB a route of 40 and a QTH of 30): such a line is told unreadable
// from its first bytes, and never held whole, by import and check alike.
inline constexpr std::size_t kLongestEntryLine = 4096;

// Where in its file an entry stood: "line 12" or "record 3" (from 1).
struct SourcePlace {
  bool record = false;
  std::size_t number = 0;
};

// Opens `path` and reads every line or record of it in `format`, or in the
// format DetectFormat finds when none is given, handing each result to
// `take` in file order. Text is read as the searches read it (io's line
// reader: NUL bytes dropped before the lines are cut), without a UTF-8
// byte-order mark at its start; a line longer than 4 KiB, more than any
// entry holds, is a fault, read without being held whole. A file of binary
// white pages whose size is no multiple of its record size ends with a fault
// for the partial record. false when no format fits (nothing is handed over
// then). Throws RunError when the file cannot be opened or read.
bool ReadSourceFile(const std::string& path, std::optional<SourceFormat> format,
                    const std::function<void(const Parsed&, SourcePlace)>& take);

}  // namespace tarnwell::list
