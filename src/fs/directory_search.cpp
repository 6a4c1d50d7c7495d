/*
 * Finds the first ordinary file for a typed name: it refuses malformed characters, resolves the
 * directory part, then tests the sorted entries until one passes. A missing directory and a search
 * without a match both give an empty string, while a malformed character throws before the disk is
 * touched.
 */
#include "fs/directory_search.h"

#include "core/ascii_fold.h"
#include "fs/path_resolution.h"

namespace tarnwell {
namespace {

bool IsMalformedChar(char c) {
  // Without the cast, bytes from 128 up would be negative where char is signed and count as
  // control characters.
  if (static_cast<unsigned char>(c) < 32) return true;
  switch (c) {
    case '"':
    case '+':
    case ',':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '[':
    case ']':
    case '|': return true;
    default: return false;
  }
}

}  // namespace

bool MatchesWildcards(std::string_view pattern, std::string_view name) {
  // Greedy scan that backs up to the last "*" on a mismatch: linear in
  // practice, never exponential.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starAt = std::string_view::npos;
  std::size_t resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || FoldUpper(pattern[p]) == FoldUpper(name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      // The last star takes one more character and matching restarts behind it: "*ab" on "aab"
      // fails at the second a, resumes there and succeeds.
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string SearchDirectory(std::string_view name) {
  for (char c : name)
    if (IsMalformedChar(c)) throw MalformedName{};
  const NameParts parts = SplitName(name);
  const auto prefix = ResolveDirectory(parts);
  if (!prefix) return {};
  for (const std::string& entry : SortedEntries(*prefix)) {
    if (entry.front() == '.') continue;
    if (!parts.last.empty() && !MatchesWildcards(parts.last, entry)) continue;
    if (!IsRegularFile(*prefix + entry)) continue;
    std::string found = entry;
    for (char& c : found) c = FoldUpper(c);
    return found;
  }
  return {};
}

}  // namespace tarnwell
