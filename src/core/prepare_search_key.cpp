#include "core/prepare_search_key.h"

#include "core/text_trim.h"

namespace tarnwell {

namespace {

std::string HRouteKey(std::string_view typed) {
  std::string key(TrimBlanks(typed));
  if (!key.starts_with('.')) key.insert(key.begin(), '.');
  if (!key.ends_with('.')) key += '.';
  return key;
}

std::string GridKey(std::string_view typed) {
  std::string key(TrimBlanks(typed));
  // Only one final "*" is the wildcard; it turns the search into a prefix search.
  const bool wildcard = key.ends_with('*');
  if (wildcard) key.pop_back();
  if (!key.starts_with('.')) key.insert(key.begin(), '.');
  if (!wildcard && !key.ends_with('.')) key += '.';
  return key;
}

std::string StateKey(std::string_view typed) {
  return " " + std::string(TrimBlanks(typed).substr(0, 2)) + " ";
}

std::string ZipKey(std::string_view typed) {
  std::string key = " " + std::string(TrimBlanks(typed)) + " ";
  // A wildcard counts only after the first typed character (position 2 is that
  // character); then the key is cut at the first "#" or "*", whichever it is.
  const std::size_t hash = key.find('#');
  const std::size_t star = key.find('*');
  const auto beyondFirst = [](std::size_t index) { return index != std::string::npos && index > 1; };
  if (beyondFirst(hash) || beyondFirst(star)) key.resize(key.find_first_of("#*"));
  return key;
}

PreparedSearch RouteSearch(std::string_view typed) {
  // The wildcard is looked for before trimming: "QX1* " is an exact call sign.
  if (typed.ends_with('*')) {
    typed.remove_suffix(1);
    return {SearchKind::RoutePrefix, std::string(TrimBlanks(typed))};
  }
  return {SearchKind::Route, std::string(TrimBlanks(typed)) + "  "};
}

}  // namespace

std::optional<PreparedSearch> PrepareSearchKey(std::string_view kindLetter, std::string_view typedKey) {
  if (kindLetter.empty()) return std::nullopt;
  switch (kindLetter.front()) {
    case 'H':
      return PreparedSearch{SearchKind::HRoute, HRouteKey(typedKey)};
    case 'G':
      return PreparedSearch{SearchKind::Grid, GridKey(typedKey)};
    case 'C':
      return PreparedSearch{SearchKind::City, std::string(TrimBlanks(typedKey))};
    case 'S':
      return PreparedSearch{SearchKind::State, StateKey(typedKey)};
    case 'Z':
      return PreparedSearch{SearchKind::Zip, ZipKey(typedKey)};
    case 'R':
      return RouteSearch(typedKey);
    default:
      return std::nullopt;
  }
}

}  // namespace tarnwell
