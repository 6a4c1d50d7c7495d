#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "list/entry.h"

namespace tarnwell::list {

// A message of the fixer about one line of the input.
struct FixReport {
  std::string where;  // "list.txt:12"
  std::string call;   // empty for a line without one
  std::string text;
  bool left = false;  // true: something that was not mended
};

// Makes a corrected list out of list lines: each line is read as import
// reads our own format (which takes repeated call signs and a "." at the end
// out of the route), a byte-order mark goes, and lines of the same call sign
// are merged by the import's rule, the later line being the newer one. No
// part of a route is rewritten: each is what a BBS calls itself (EU and EURO
// alike). A location group is written anew only where its words stay as they
// were; otherwise it stays as it was written. What it cannot decide it leaves
// as it is and reports: lines it cannot read, or whose location group it
// could read only by leaving it out, stay as they are, and lines of one call
// sign whose routes disagree (neither holds the other's parts) all stay.
// Comments come first in their order, then the lines sorted by call sign,
// then the lines left as they were. Pure.
class ListFixer {
 public:
  void AddLine(std::string_view line, std::string where);
  // The corrected lines (without line ends), for each the input line it was
  // written from (empty for a comment), and the reports: each finding that
  // went away as mended and each one that stays as left.
  struct Result {
    std::vector<std::string> lines;
    std::vector<std::string> wheres;
    std::vector<FixReport> reports;
  };
  Result Finish();

 private:
  struct Kept {
    Entry entry;
    std::string where;     // the line that the entry was last merged from
    std::string original;  // that line as it was, without a byte-order mark
    // The location group as written in the line whose place the entry has,
    // "{" to "}", and its words; empty where no one line gave the place.
    std::string group;
    std::vector<std::string> groupWords;
  };
  std::vector<Kept> comments_;
  std::vector<Kept> unreadable_;
  std::map<std::string, std::vector<Kept>> calls_;
  std::vector<FixReport> reports_;
};

}  // namespace tarnwell::list
