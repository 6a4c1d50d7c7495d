#pragma once
#include <string>
#include <vector>

namespace tarnwell::bbs {

// The BBSs that FBB's white pages (wp.sys) know, as list lines: every record
// read by the import's WP.SYS reader, the entries of one BBS merged as the
// import merges them, each BBS made a line by FormatListLine; sorted by call
// sign. Throws SourceUnavailable when the file cannot be read.
std::vector<std::string> WhitePagesLines(const std::string& path);

}  // namespace tarnwell::bbs
