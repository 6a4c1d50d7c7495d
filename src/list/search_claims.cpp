#include "list/search_claims.h"

#include "core/ascii_fold.h"
#include "core/prepare_search_key.h"
#include "core/text_trim.h"

namespace tarnwell::list {

MatchOutcome Search(char letter, std::string_view typed, std::string_view line) {
  const std::optional<PreparedSearch> search = PrepareSearchKey(letter, FoldUpper(typed));
  if (!search) return MatchOutcome::NotListed;
  return MatchRecord(search->kind, search->key, line).outcome;
}

bool NeverFinds(SearchKind kind, std::string_view line) {
  const std::optional<LineField> field = FieldOf(kind, line);
  if (!field) return true;
  // The whole field as the key: every test of a part passes it, so only the
  // line filters can keep the line out (and a route found never fails).
  std::string key(field->body);
  if (field->appended != '\0') key += field->appended;
  return MatchRecord(kind, key, line).outcome == MatchOutcome::NotListed;
}

bool PassesLineFilters(std::string_view line) {
  const std::string_view text = TrimBlanks(line);
  if (text.empty()) return false;
  // The route search's test of a call sign that stands later in the line,
  // with a key that the line holds only at its end (all but its first byte,
  // then the blank that the route field appends): it lists the line exactly
  // when the line filters let it through.
  const std::string key = std::string(text.substr(1)) + ' ';
  return MatchRecord(SearchKind::Route, key, text).outcome == MatchOutcome::Listed;
}

bool Holds(const SearchClaim& claim, std::string_view line) {
  if (claim.says == SearchSays::Never) {
    const SearchKindRow* row = FindSearchKind(claim.letter);
    return row != nullptr && NeverFinds(row->kind, line);
  }
  const MatchOutcome outcome = Search(claim.letter, claim.typed, line);
  switch (claim.says) {
    case SearchSays::Finds: return outcome != MatchOutcome::NotListed;
    case SearchSays::FindsAsRoute: return outcome == MatchOutcome::RouteFound;
    case SearchSays::Misses: return outcome == MatchOutcome::NotListed;
    case SearchSays::Never: break;
  }
  return false;
}

}  // namespace tarnwell::list
