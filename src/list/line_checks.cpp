/*
 * Finds where the searches read a list line otherwise than it is meant, and where its route is
 * written in an unusual way. CheckLine reads the line once as meant, then hands that reading and
 * the raw line to the Check functions. These put the meant words to the searches on the raw line
 * and append to one shared vector, so the order of the calls is the order of the findings. A
 * finding carries claims only where a search or the line filters gave the result. DuplicateCalls
 * alone keeps state from line to line.
 */
#include "list/line_checks.h"

#include <array>

#include "core/ascii_fold.h"
#include "core/text_trim.h"
#include "list/meant_line.h"
#include "list/route.h"

namespace tarnwell::list {
namespace {

using enum SearchSays;

constexpr std::string_view kCapitals = ": the searches take keys in capital letters";

void Add(std::vector<Finding>& findings, FindingKind kind, std::string message,
         std::vector<SearchClaim> claims = {}) {
  findings.push_back({kind, std::move(message), std::move(claims)});
}

// Any outcome but NotListed counts as found, so a caller learns whether the line turns up, not in
// what way.
bool Lists(char letter, std::string_view typed, std::string_view line) {
  return Search(letter, typed, line) != MatchOutcome::NotListed;
}

// One claim for each letter, with an empty key because Never holds whatever is typed: "SCZ" gives
// three claims.
std::vector<SearchClaim> NeverClaims(std::string_view letters) {
  std::vector<SearchClaim> claims;
  for (const char letter : letters) claims.push_back({letter, "", Never});
  return claims;
}

bool HasLowerCase(std::string_view text) {
  for (const char c : text) {
    if (c >= 'a' && c <= 'z') return true;
  }
  return false;
}

// "A", "A and B", "A, B and C".
std::string Listing(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

// EU and NA are not among these names; CheckRouteParts takes them for a continent only after the
// first part of a route.
bool IsUsualContinent(std::string_view part) {
  constexpr std::array<std::string_view, 8> kNames{"NOAM", "EURO", "SOAM", "ASIA",
                                                   "AFRI", "OCEA", "MEDR", "ANTR"};
  for (const std::string_view name : kNames) {
    if (part == name) return true;
  }
  return false;
}

// The usual form of a part that few BBSs write so (US: USA, NA: NOAM, AS:
// ASIA), where it stands as a country or continent; empty otherwise. EU and
// EURO are both ordinary: each is what some BBSs call themselves.
std::string_view UsualForm(const std::vector<std::string>& parts, std::size_t index) {
  const std::string& part = parts[index];
  const bool last = index + 1 == parts.size();
  // `last` is tested first, which keeps parts[index + 1] in range. In CA.US.NOAM the US has a
  // continent after it and gives USA; in US.CA it gives nothing.
  if (part == "US" && (last || IsContinent(parts[index + 1]))) return "USA";
  // NA and AS count only as the last of several parts; alone or earlier they may be something
  // other than a continent.
  if (!last || index == 0) return {};
  if (part == "NA") return "NOAM";
  if (part == "AS") return "ASIA";
  return {};
}

// One line can get both findings, as one that begins with a digit and ends with ".". A line that
// fails the filters for another reason gets none here.
void CheckFilters(std::string_view line, std::vector<Finding>& findings) {
  if (PassesLineFilters(line)) return;
  const std::string_view text = TrimBlanks(line);
  if (text.empty()) return;
  // The cast keeps bytes from 0x80 up out of this test; where char is signed they would be
  // negative and compare below '9'.
  if (static_cast<unsigned char>(text.front()) <= '9') {
    Add(findings, FindingKind::RouteOnlyStart,
        "begins with a digit or punctuation: only a route search finds this line", NeverClaims("HGSCZ"));
  }
  if (text.back() == '.') {
    Add(findings, FindingKind::RouteOnlyEnd, "ends with \".\": only a route search finds this line",
        NeverClaims("HGSCZ"));
  }
}

void CheckCall(std::string_view line, const MeantLine& meant, std::vector<Finding>& findings) {
  const std::string call = FoldUpper(meant.call);
  // A "*" at the end makes the route search a prefix search (see CheckLine), which would not test
  // this call sign itself.
  if (call.empty() || call.ends_with('*')) return;
  // The key is in capitals and the line as written, so a call sign in small letters can be missed;
  // the message then gives that reason instead of the two blanks.
  if (Search('R', call, line) != MatchOutcome::NotListed) return;
  Add(findings, FindingKind::CallMissed,
      "the route search for " + call + " does not find this line" +
          std::string(HasLowerCase(meant.call) ? kCapitals : ": it looks for the call sign and two blanks"),
      {{'R', call, Misses}});
}

// Takes the route as a whole first, then each part by the H-route search, then the locator by the
// grid search. A line without a route gets one finding and goes no further, since there are no
// parts to look for.
void CheckRouteFields(std::string_view line, const MeantLine& meant, bool filtered,
                      std::vector<Finding>& findings) {
  if (meant.route.empty()) {
    // The two searches are asked separately because a line without a route may still hold
    // something that one of them reads; message and claims name only those that never find it.
    const bool neverH = NeverFinds(SearchKind::HRoute, line);
    const bool neverG = NeverFinds(SearchKind::Grid, line);
    std::string message = "no route after the call sign";
    if (neverH && neverG) {
      message += ": the H-route and grid searches never find this line";
    } else if (neverH || neverG) {
      message +=
          neverH ? ": the H-route search never finds this line" : ": the grid search never finds this line";
    }
    std::vector<SearchClaim> claims;
    if (neverH) claims.push_back({'H', "", Never});
    if (neverG) claims.push_back({'G', "", Never});
    Add(findings, FindingKind::NoRoute, std::move(message), std::move(claims));
    return;
  }
  // CheckFilters has already claimed Never for these searches, so a finding for each part would
  // only repeat it.
  if (filtered) return;
  std::vector<std::string> missed;
  std::vector<SearchClaim> claims;
  for (const std::string& part : meant.parts) {
    if (Lists('H', part, line)) continue;
    missed.push_back(part);
    claims.push_back({'H', part, Misses});
  }
  if (!missed.empty()) {
    std::string message;
    // The likely cause goes before the list of missed parts, and the first that fits wins: a "."
    // inside the call sign is named even when the route also lacks its own.
    if (meant.call.find('.') != std::string_view::npos) {
      message = "a \".\" in the call sign, where the H-route search begins: ";
    } else if (!meant.route.starts_with('.')) {
      message = "the route does not begin with \".\": ";
    }
    message += "the H-route search does not find " + Listing(missed);
    if (HasLowerCase(meant.route)) message += kCapitals;
    Add(findings, FindingKind::PartsMissed, std::move(message), std::move(claims));
  }
  // Never is tested first because it covers every key. Otherwise only the first part of the route
  // is tried, and only when it is a locator.
  if (NeverFinds(SearchKind::Grid, line)) {
    Add(findings, FindingKind::GridMissed,
        "no blank followed by \".\": the grid search never finds this line", {{'G', "", Never}});
  } else if (const std::string grid = meant.parts.empty() ? std::string() : meant.parts.front();
             IsLocator(grid) && !Lists('G', grid, line)) {
    Add(findings, FindingKind::GridMissed,
        "the grid search for " + grid + " does not find this line" +
            std::string(HasLowerCase(meant.route) ? kCapitals : ""),
        {{'G', grid, Misses}});
  }
}

void CheckLocation(std::string_view line, const MeantLine& meant, bool filtered,
                   std::vector<Finding>& findings) {
  // No state field means no closed group; the search for "{" then only chooses between a missing
  // group and an unclosed one.
  if (!FieldOf(SearchKind::State, line)) {
    if (line.find('{') == std::string_view::npos) {
      Add(findings, FindingKind::NoLocation,
          "no location group: the state, city and zip searches never find this line", NeverClaims("SCZ"));
    } else {
      Add(findings, FindingKind::LocationUnclosed,
          "\"{\" without a \"}\" after it: the state, city and zip searches never find this line",
          NeverClaims("SCZ"));
    }
    return;
  }
  if (filtered || !meant.hasGroup) return;
  bool cityTold = false;
  const std::size_t open = line.find('{');
  // For "{PORTLAND ME 04101 }" the finding needs both results: PORTLAND missed and ORTLAND found.
  // The size test keeps the shortened key from being empty.
  if (open + 1 < line.size() && line[open + 1] != ' ' && meant.city.size() > 1 &&
      !Lists('C', meant.city, line) && Lists('C', meant.city.substr(1), line)) {
    Add(findings, FindingKind::LocationNoBlank,
        "no blank after \"{\": the city search misses the first letter of the city",
        {{'C', meant.city, Misses}, {'C', meant.city.substr(1), Finds}});
    cityTold = true;
  }
  // An empty state is not usual either, but the next test passes over it. NSW, with three letters,
  // goes on to be searched for.
  const bool usualState = meant.state.size() == 2;
  if (!meant.state.empty() && !usualState && !Lists('S', meant.state, line)) {
    std::string message = "the state " + meant.state + " is not two letters: the state search cannot find it";
    std::vector<SearchClaim> claims{{'S', meant.state, Misses}};
    if (Lists('H', meant.state, line)) {
      message += "; the H-route search can";
      claims.push_back({'H', meant.state, Finds});
    }
    Add(findings, FindingKind::StateNotTwoLetters, std::move(message), std::move(claims));
  }
  // Runs from "{" to the end of the line and serves only to decide whether the hint about capital
  // letters is added.
  const std::string_view group = line.substr(open);
  struct Word {
    char letter;
    std::string_view name;
    std::string text;
  };
  // A word that an earlier finding has dealt with is put in as an empty string and skipped, so one
  // cause does not give two findings.
  for (const Word& word :
       {Word{'S', "state", usualState ? meant.state : std::string()},
        Word{'C', "city", cityTold ? std::string() : meant.city}, Word{'Z', "zip", meant.zip}}) {
    if (word.text.empty() || Lists(word.letter, word.text, line)) continue;
    Add(findings, FindingKind::WordMissed,
        "the " + std::string(word.name) + " search for " + word.text + " does not find this line" +
            std::string(HasLowerCase(group) ? kCapitals : ""),
        {{word.letter, word.text, Misses}});
  }
}

// Works on the route as meant, also for lines that the filters keep out. Searches are asked only
// to word a finding and to back its claim; the finding itself comes from the parts.
void CheckRouteParts(const MeantLine& meant, std::string_view line, std::vector<Finding>& findings) {
  const std::vector<std::string>& parts = meant.parts;
  if (parts.empty()) return;
  const std::string call = FoldUpper(meant.call);
  bool country = false;
  bool repeated = false;
  for (const std::string& part : parts) {
    if (part == call) repeated = true;
    if (IsContinent(part) || IsCountry(part)) country = true;
  }
  if (repeated) Add(findings, FindingKind::CallInRoute, "the call sign stands in its own route again");
  if (!country) Add(findings, FindingKind::NoCountry, "the route has no country or continent part");
  // A route that already ends in a continent is not looked through, so EU.EURO raises nothing
  // here.
  if (!IsContinent(parts.back())) {
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
      if (!IsUsualContinent(parts[i]) && !(i > 0 && (parts[i] == "EU" || parts[i] == "NA"))) continue;
      std::string message = "the continent " + parts[i] + " is not the last part of the route";
      std::vector<SearchClaim> claims;
      // In FRL.EURO.NLD the part after EURO is a country, so NLD.EURO is tried, the order a user
      // would type. The loop stops at the first misplaced continent.
      if (IsCountry(parts[i + 1])) {
        const std::string usual = parts[i + 1] + "." + parts[i];
        if (!Lists('H', usual, line)) {
          message += ": the H-route search for " + usual + " does not find this line";
          claims.push_back({'H', usual, Misses});
        }
      }
      Add(findings, FindingKind::ContinentNotLast, std::move(message), std::move(claims));
      break;
    }
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view usual = UsualForm(parts, i);
    if (usual.empty()) continue;
    std::string message = parts[i] + " in the route, where most BBSs write " + std::string(usual);
    std::vector<SearchClaim> claims;
    // The finding stands even when the usual form is found; only the sentence about the search and
    // its claim depend on the result.
    if (!Lists('H', usual, line)) {
      message += ": the H-route search for " + std::string(usual) + " does not find this line";
      claims.push_back({'H', std::string(usual), Misses});
    }
    Add(findings, FindingKind::UnusualForm, std::move(message), std::move(claims));
  }
}

std::string_view WithoutByteOrderMark(std::string_view line) {
  if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
  return line;
}

}  // namespace

// The mark is taken off only for the comment test, since it would hide a leading ";";
// ReadMeantLine gets the whole line. The fields are views, so a caller that keeps them must copy
// them, as DuplicateCalls does.
LineFields CutLine(std::string_view line) {
  if (IsCommentOrBlank(WithoutByteOrderMark(line))) return {};
  const MeantLine meant = ReadMeantLine(line);
  return {meant.call, meant.route};
}

bool IsCommentOrBlank(std::string_view line) {
  const std::string_view text = TrimBlanks(line);
  return text.empty() || text.front() == ';';
}

std::vector<Finding> LineFilterFindings(std::string_view line) {
  std::vector<Finding> findings;
  CheckFilters(line, findings);
  return findings;
}

// Only blank lines are turned away at once. A comment without a byte-order mark would go through
// all the checks, so callers test IsCommentOrBlank first, as ListFixer does.
std::vector<Finding> CheckLine(std::string_view line) {
  std::vector<Finding> findings;
  if (TrimBlanks(line).empty()) return findings;
  const MeantLine meant = ReadMeantLine(line);
  if (meant.byteOrderMark) {
    std::string message =
        "begins with a byte-order mark (EF BB BF), which the searches take for part of the call sign";
    if (IsCommentOrBlank(WithoutByteOrderMark(line))) {
      Add(findings, FindingKind::ByteOrderMark, std::move(message));
      return findings;
    }
    std::vector<SearchClaim> claims;
    // The prefix form is asked here because CheckCall asks for the exact call sign further down;
    // the two can give separate findings on one line.
    const std::string prefix = FoldUpper(meant.call) + "*";
    if (!meant.call.empty() && !Lists('R', prefix, line)) {
      message += ": the route search " + prefix + " does not find this line";
      claims.push_back({'R', prefix, Misses});
    }
    Add(findings, FindingKind::ByteOrderMark, std::move(message), std::move(claims));
  }
  CheckFilters(line, findings);
  const bool filtered = !PassesLineFilters(line);
  CheckCall(line, meant, findings);
  CheckRouteFields(line, meant, filtered, findings);
  CheckLocation(line, meant, filtered, findings);
  CheckRouteParts(meant, line, findings);
  return findings;
}

std::vector<Finding> DuplicateCalls::See(std::string_view line, std::size_t lineNumber) {
  if (IsCommentOrBlank(WithoutByteOrderMark(line))) return {};
  const LineFields fields = CutLine(line);
  const std::string call = FoldUpper(fields.call);
  // Worked out for every line but kept only for the first, because that line's text is gone when a
  // repeat turns up.
  const bool routeFound = !call.ends_with('*') && Search('R', call, line) == MatchOutcome::RouteFound;
  auto [it, inserted] =
      first_.try_emplace(std::string(fields.call), First{lineNumber, std::string(fields.route), routeFound});
  if (inserted) return {};
  const First& first = it->second;
  if (first.route == fields.route) {
    std::string message = "listed again, as on line " + std::to_string(first.line);
    std::vector<SearchClaim> claims;
    // Without a route found on the first line the search does not stop there, so the message says
    // only that the call sign is listed again.
    if (first.routeFound) {
      message += ": the route search stops at that one";
      claims.push_back({'R', call, FindsAsRoute, first.line});
    }
    return {{FindingKind::RepeatedLine, std::move(message), std::move(claims)}};
  }
  return {{FindingKind::OtherRoute, "also on line " + std::to_string(first.line) + " with another route (" +
                                        (first.route.empty() ? std::string("none") : first.route) + ")"}};
}

}  // namespace tarnwell::list
