#include "core/prepare_search_key.h"

#include "core/search_kinds.h"
#include "core/text_trim.h"

namespace tarnwell {

namespace {

std::string HRouteKeyText(std::string_view typed) {
  std::string key(TrimBlanks(typed));
  if (!key.starts_with('.')) key.insert(key.begin(), '.');
  if (!key.ends_with('.')) key += '.';
  return key;
}

std::string GridKeyText(std::string_view typed) {
  std::string key(TrimBlanks(typed));
  // Only one final "*" is the wildcard; it turns the search into a prefix search.
  const bool wildcard = key.ends_with('*');
  if (wildcard) key.pop_back();
  if (!key.starts_with('.')) key.insert(key.begin(), '.');
  if (!wildcard && !key.ends_with('.')) key += '.';
  return key;
}

std::string StateKeyText(std::string_view typed) {
  return " " + std::string(TrimBlanks(typed).substr(0, 2)) + " ";
}

std::string ZipKeyText(std::string_view typed) {
  std::string key = " " + std::string(TrimBlanks(typed)) + " ";
  // A wildcard counts only after the first typed character (position 2 is that
  // character); then the key is cut at the first "#" or "*", whichever it is.
  const std::size_t hash = key.find('#');
  const std::size_t star = key.find('*');
  const auto beyondFirst = [](std::size_t index) { return index != std::string::npos && index > 1; };
  if (beyondFirst(hash) || beyondFirst(star)) key.resize(key.find_first_of("#*"));
  return key;
}

}  // namespace

PreparedSearch PrepareRouteKey(std::string_view typed) {
  // The wildcard is looked for before trimming: "QX1* " is an exact call sign.
  if (typed.ends_with('*')) {
    typed.remove_suffix(1);
    return {SearchKind::RoutePrefix, std::string(TrimBlanks(typed))};
  }
  return {SearchKind::Route, std::string(TrimBlanks(typed)) + "  "};
}

PreparedSearch PrepareStateKey(std::string_view typed) { return {SearchKind::State, StateKeyText(typed)}; }
PreparedSearch PrepareCityKey(std::string_view typed) {
  return {SearchKind::City, std::string(TrimBlanks(typed))};
}
PreparedSearch PrepareGridKey(std::string_view typed) { return {SearchKind::Grid, GridKeyText(typed)}; }
PreparedSearch PrepareZipKey(std::string_view typed) { return {SearchKind::Zip, ZipKeyText(typed)}; }
PreparedSearch PrepareHRouteKey(std::string_view typed) { return {SearchKind::HRoute, HRouteKeyText(typed)}; }

std::optional<PreparedSearch> PrepareSearchKey(char kindLetter, std::string_view typedKey) {
  const SearchKindRow* row = FindSearchKind(kindLetter);
  if (row == nullptr) return std::nullopt;
  return row->prepare(typedKey);
}

}  // namespace tarnwell
