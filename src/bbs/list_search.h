#pragma once
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "bbs/answer_message.h"
#include "bbs/search_request.h"

namespace tarnwell::bbs {

// What the searches read: the lists, and the white pages made list lines.
struct SearchSources {
  std::vector<std::string> lists;  // paths, read in turn
  // Gives the white pages' lines (WhitePagesLines, WhitePagesReading),
  // asked for once, when the lists are searched. Empty: no white pages.
  std::function<std::vector<std::string>()> whitePages;
};

// Runs each search as tarnwell-find runs it, with the same key preparation
// and matching (PrepareSearchKey, the scan of each list in turn), then over
// the white pages' lines of the BBSs that no list names (the list's own line
// stands for a BBS it has), and stops where tarnwell-find stops: at an exact
// route found. Each outcome keeps `maxLines` lines and counts them all.
// Throws SourceUnavailable when a list cannot be opened or read, and what
// `whitePages` throws.
std::vector<SearchOutcome> RunSearches(const SearchSources& sources, std::span<const RequestedSearch> searches,
                                       std::size_t maxLines);

}  // namespace tarnwell::bbs
