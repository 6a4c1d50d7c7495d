#include "list/place_text.h"

#include <optional>
#include <vector>

#include "core/ascii_fold.h"
#include "list/route.h"

namespace tarnwell::list {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsSpace(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !IsSpace(text[at])) ++at;
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  return words;
}

// The word without the brackets and punctuation around it.
std::string_view Core(std::string_view word) {
  constexpr std::string_view kAround = "[](){}<>\"',;";
  const std::size_t first = word.find_first_not_of(kAround);
  if (first == std::string_view::npos) return {};
  return word.substr(first, word.find_last_not_of(kAround) - first + 1);
}

bool IsPlaceCharacter(char c) {
  const auto code = static_cast<unsigned char>(c);
  // Bytes from 0x80 up count as letters, so names in UTF-8 or an 8-bit character set keep their
  // accented characters.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '\'' || code >= 0x80;
}

// Where a locator may stand against other text in one word: at ASCII
// punctuation other than that of names and host names (".", "-", "_", "@"),
// as in "E|JO31MK" or "JO31MK/Essen".
bool PartsLocator(char c) {
  const auto code = static_cast<unsigned char>(c);
  const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  return code > 0x20 && code < 0x7F && !letterOrDigit && c != '.' && c != '-' && c != '_' && c != '@';
}

struct Piece {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The first piece of `word` between such punctuation that is a locator.
std::optional<Piece> LocatorIn(std::string_view word) {
  std::size_t begin = 0;
  while (begin <= word.size()) {
    std::size_t end = begin;
    while (end < word.size() && !PartsLocator(word[end])) ++end;
    if (IsLocator(word.substr(begin, end - begin))) return Piece{begin, end};
    begin = end + 1;
  }
  return std::nullopt;
}

bool IsNamePart(std::string_view word) {
  bool letter = false;
  for (char c : word) {
    if ((c >= '0' && c <= '9') || c == '.' || c == '@' || c == '/' || c == ':') return false;
    // A hyphen or an apostrophe may stand in a name but does not make one, so a lone "-" is
    // dropped.
    if (IsPlaceCharacter(c) && c != '-' && c != '\'') letter = true;
  }
  return letter;
}

}  // namespace

Place ReadPlace(std::string_view qth, std::string_view state) {
  Place place;
  std::string rest;
  for (std::string_view word : Words(qth)) {
    if (!rest.empty()) rest += ' ';
    const std::optional<Piece> locator = place.grid.empty() ? LocatorIn(word) : std::nullopt;
    if (!locator) {
      rest += word;
      continue;
    }
    place.grid = FoldUpper(word.substr(locator->begin, locator->end - locator->begin));
    // What stood around it, without the punctuation that joined them, is
    // judged as the rest is; a comma still ends the place name.
    std::size_t before = locator->begin;
    while (before > 0 && PartsLocator(word[before - 1]) && word[before - 1] != ',') --before;
    std::size_t after = locator->end;
    while (after < word.size() && PartsLocator(word[after]) && word[after] != ',') ++after;
    rest += word.substr(0, before);
    rest += ' ';
    rest += word.substr(after);
  }
  const std::size_t comma = rest.find(',');
  if (comma != std::string::npos) rest.resize(comma);

  std::vector<std::string> kept;
  for (std::string_view word : Words(rest)) {
    const std::string_view core = Core(word);
    if (!IsNamePart(core)) continue;
    std::string name;
    for (char c : core) {
      if (IsPlaceCharacter(c)) name += FoldUpper(c);
    }
    kept.push_back(std::move(name));
  }
  if (!kept.empty() && !state.empty() && kept.back() == state) kept.pop_back();
  for (const std::string& word : kept) {
    if (!place.city.empty()) place.city += ' ';
    place.city += word;
  }
  // One letter alone is an abbreviation (the E of Essen's number plates in
  // "E|JO31MK"), not a place.
  if (place.city.size() == 1 && IsAsciiLetter(place.city.front())) place.city.clear();
  return place;
}

std::string CleanZip(std::string_view zip) {
  std::string clean;
  for (char c : zip) {
    // A blank would make two words of the zip when ReadLocation reads it back, and a "}" would end
    // the group early. "K1A 0B1" becomes "K1A0B1".
    if (c != ' ' && c != '\t' && c != '{' && c != '}') clean += FoldUpper(c);
  }
  if (clean == "?") clean.clear();
  return clean;
}

}  // namespace tarnwell::list
