#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/answer_message.h"
#include "bbs/call_set.h"
#include "core/search_kinds.h"

namespace tarnwell::bbs {

// Gathers what one search finds: the first `maxLines` lines kept, every one
// counted.
class FoundLines {
 public:
  FoundLines(RequestedSearch search, std::size_t maxLines) : maxLines_(maxLines) {
    outcome_.search = std::move(search);
  }
  void Add(std::string_view text) {
    if (outcome_.lines.size() < maxLines_) outcome_.lines.emplace_back(text);
    ++outcome_.found;
  }
  SearchOutcome Take() && { return std::move(outcome_); }

 private:
  std::size_t maxLines_;
  SearchOutcome outcome_;
};

// Judges `lines` one by one with MatchRecord, as the scan of a list does,
// adding each result; stops at an exact route found, and then gives true.
// Pure.
bool MatchLines(SearchKind kind, std::string_view key, std::span<const std::string> lines, FoundLines& found);

// The call sign a list line begins with (blanks and tabs before it aside),
// as it stands there; a view of `line`.
std::string_view CallOfLine(std::string_view line);

// The lines (list lines made from the white pages) of BBSs that `listed`
// does not hold, in their order. Pure.
std::vector<std::string> LinesNotListed(std::vector<std::string> lines, const CallSet& listed);

}  // namespace tarnwell::bbs
