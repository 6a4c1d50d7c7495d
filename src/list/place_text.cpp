/*
 * Gets a city and a grid out of free text, and makes zip codes fit for a location group. ReadPlace
 * goes over the text twice: the first pass takes out the locator and collects the other words in
 * `rest`, the second cleans what stands before the first comma. From "Damascus, Oregon CN85sj"
 * come the grid CN85SJ and the city DAMASCUS.
 */
#include "list/place_text.h"

#include <vector>

#include "core/ascii_fold.h"
#include "list/route.h"

namespace tarnwell::list {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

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
    const std::string_view core = Core(word);
    // Only the first locator is taken out. A later one stays in `rest` and is dropped by
    // IsNamePart because of its digits.
    if (place.grid.empty() && IsLocator(core)) {
      place.grid = FoldUpper(core);
      // A comma after the locator still ends the place name.
      if (word.find(',') != std::string_view::npos) rest += ",";
      continue;
    }
    if (!rest.empty()) rest += ' ';
    rest += word;
  }
  const std::size_t comma = rest.find(',');
  if (comma != std::string::npos) rest.resize(comma);

  std::vector<std::string> kept;
  // These words are views into `rest`, so it must not change from here on; the cut at the comma
  // has to come before.
  for (std::string_view word : Words(rest)) {
    const std::string_view core = Core(word);
    if (!IsNamePart(core)) continue;
    std::string name;
    for (char c : core) {
      if (IsPlaceCharacter(c)) name += FoldUpper(c);
    }
    kept.push_back(std::move(name));
  }
  // The names are upper case by now and the comparison is exact, so `state` must be given in upper
  // case too.
  if (!kept.empty() && !state.empty() && kept.back() == state) kept.pop_back();
  for (const std::string& word : kept) {
    if (!place.city.empty()) place.city += ' ';
    place.city += word;
  }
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
