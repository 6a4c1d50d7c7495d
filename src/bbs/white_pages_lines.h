#pragma once
#include <future>
#include <string>
#include <vector>

namespace tarnwell::bbs {

// The BBSs that FBB's white pages (wp.sys) know, as list lines: every record
// read by the import's WP.SYS reader, the entries of one BBS merged as the
// import merges them, each BBS made a line by FormatListLine; sorted by call
// sign. Throws SourceUnavailable when the file cannot be read.
std::vector<std::string> WhitePagesLines(const std::string& path);

// WhitePagesLines on a thread of its own, begun at once: reading 10,000
// records takes longer than all else an answer needs, which goes on
// meanwhile. Where no thread can be started, the file is read when the lines
// are asked for. The thread is waited for when the object goes.
class WhitePagesReading {
 public:
  explicit WhitePagesReading(const std::string& path);
  // The lines, once read; throws what WhitePagesLines threw. Once only.
  std::vector<std::string> Lines() { return lines_.get(); }

 private:
  std::future<std::vector<std::string>> lines_;
};

}  // namespace tarnwell::bbs
