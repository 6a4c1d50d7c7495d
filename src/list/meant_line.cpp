#include "list/meant_line.h"

#include <algorithm>

#include "core/ascii_fold.h"
#include "list/route.h"

namespace tarnwell::list {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The next word of `text` from `at`, which moves past it.
std::string_view NextWord(std::string_view text, std::size_t& at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  const std::size_t start = at;
  while (at < text.size() && !IsBlank(text[at])) ++at;
  return text.substr(start, at - start);
}

bool HasDigit(std::string_view word) { return word.find_first_of("0123456789") != std::string_view::npos; }

bool IsLetters(std::string_view word) {
  return std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// A word of three letters that the route holds as a part of its own, not as
// its country or continent: NSW of .#MNC.NSW.AUS.OC, whatever the order of
// the parts after it.
bool IsRouteState(std::string_view word, const std::vector<std::string>& parts) {
  if (word.size() != 3 || !IsLetters(word) || IsContinent(word)) return false;
  if (word == "USA" || word == "CAN" || word == "AUS") return false;
  return std::find(parts.begin(), parts.end(), word) != parts.end();
}

// The group's words as the import's reading of a list line takes them apart,
// and a state of the route's own (NSW) that stands last as the keeper's state.
void ReadGroup(std::string_view group, MeantLine& meant) {
  std::size_t at = 0;
  for (std::string_view word = NextWord(group, at); !word.empty(); word = NextWord(group, at))
    meant.words.push_back(FoldUpper(word));
  std::vector<std::string> rest = meant.words;
  if (!rest.empty() && HasDigit(rest.back())) {
    meant.zip = rest.back();
    rest.pop_back();
  }
  if (!rest.empty()) {
    const std::string& last = rest.back();
    const bool two =
        last.size() == 2 && IsLetters(last) && (rest.size() >= 2 || last == StateOf(meant.parts));
    if (two || last == StateOf(meant.parts) || IsRouteState(last, meant.parts)) {
      meant.state = last;
      rest.pop_back();
    }
  }
  for (const std::string& word : rest) {
    if (!meant.city.empty()) meant.city += ' ';
    meant.city += word;
  }
}

}  // namespace

MeantLine ReadMeantLine(std::string_view line) {
  MeantLine meant;
  if (line.starts_with(kByteOrderMark)) {
    meant.byteOrderMark = true;
    line.remove_prefix(kByteOrderMark.size());
  }
  std::size_t at = 0;
  meant.call = NextWord(line, at);
  const std::size_t afterCall = at;
  const std::string_view second = NextWord(line, at);
  if (!second.starts_with('{') && second.find('.') != std::string_view::npos) {
    meant.route = second;
    meant.parts = SplitRoute(second);
  }
  const std::size_t open = line.find('{', afterCall);
  const std::size_t close = open == std::string_view::npos ? open : line.find('}', open + 1);
  if (close != std::string_view::npos) {
    meant.hasGroup = true;
    ReadGroup(line.substr(open + 1, close - open - 1), meant);
  }
  return meant;
}

}  // namespace tarnwell::list
