#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "list/entry.h"

namespace tarnwell::list {

// True when the line opens a white-pages group of the configuration-file
// kind (WP.cfg): "R1 :", "R2 =", ... with perhaps "{" after it.
bool LooksLikeWpCfgGroup(std::string_view line);

// Reads the white pages that are kept as a configuration file (WP.cfg), one
// line at a time: groups R1, R2, ... of settings `key = value;` with the keys
// c (call), T (type letter as a number), h (home BBS), z (zip), q (QTH) and
// m (last change, seconds since 1970); other keys are read and left alone.
// Everything but strings and numbers is taken as it comes; `#` and `//`
// begin comments. Holds the group being read and nothing else.
class WpCfgReader {
 public:
  // Takes the next line. Gives the entry when the line ends a group, or a
  // fault when the line cannot be read; nothing otherwise.
  std::optional<Parsed> Feed(std::string_view line);
  // The group left open at the end of the file, as a fault; nothing when the
  // last group was closed.
  std::optional<Parsed> Finish();
  // The line number (from 1) on which the group that Feed last ended began.
  std::size_t groupLine() const { return groupLine_; }

 private:
  std::optional<Parsed> Setting(std::string_view text);
  Parsed EndGroup();

  std::size_t lineNumber_ = 0;
  std::size_t groupLine_ = 0;
  bool inGroup_ = false;
  std::string call_, home_, zip_, qth_;
  char type_ = 0;
  std::optional<std::int64_t> date_;
};

}  // namespace tarnwell::list
