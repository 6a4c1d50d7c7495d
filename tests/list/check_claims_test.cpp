// The differential test of check: every finding that tells what a search does
// with a line is tried with that search (PrepareSearchKey and MatchRecord, as
// tarnwell-find runs it), and every key of a line that a search misses is
// told by some finding. On the fixtures shaped like real lists and on lines
// made from them with the mistakes that real lists hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <random>
#include <set>

#include "core/ascii_fold.h"
#include "core/match_record.h"
#include "core/prepare_search_key.h"
#include "list/line_checks.h"
#include "list/list_line_fixtures.h"

namespace tarnwell::list {
namespace {

using test::Meant;

MatchOutcome Run(char letter, const std::string& typed, std::string_view line) {
  const std::optional<PreparedSearch> search = PrepareSearchKey(letter, FoldUpper(typed));
  if (!search) {
    ADD_FAILURE() << "no search of letter " << letter;
    return MatchOutcome::NotListed;
  }
  return MatchRecord(search->kind, search->key, line).outcome;
}

// Keys to try for a claim that a search never finds a line: every piece of
// it (all of them for a short line, its words and their parts for a longer
// one), and the empty key.
std::set<std::string> KeysOf(std::string_view line, bool everyPiece) {
  std::set<std::string> keys{""};
  if (everyPiece) {
    for (std::size_t from = 0; from < line.size(); ++from) {
      for (std::size_t length = 1; from + length <= line.size(); ++length)
        keys.emplace(line.substr(from, length));
    }
    return keys;
  }
  std::string word;
  for (const char c : std::string(line) + ' ') {
    if (c != ' ' && c != '\t') {
      word += c;
      continue;
    }
    keys.insert(word);
    std::size_t start = 0;
    for (std::size_t dot = word.find('.'); dot != std::string::npos; dot = word.find('.', start)) {
      keys.insert(word.substr(start, dot - start));
      start = dot + 1;
    }
    keys.insert(word.substr(start));
    word.clear();
  }
  return keys;
}

// How a claim came out when tried: empty when it holds.
std::string Tried(const SearchClaim& claim, std::string_view line, bool everyPiece) {
  if (claim.says == SearchSays::Never) {
    for (const std::string& key : KeysOf(line, everyPiece)) {
      if (Run(claim.letter, key, line) != MatchOutcome::NotListed)
        return std::string("said never, but ") + claim.letter + " '" + key + "' finds it";
    }
    return {};
  }
  const MatchOutcome outcome = Run(claim.letter, claim.typed, line);
  const bool holds = claim.says == SearchSays::Misses         ? outcome == MatchOutcome::NotListed
                     : claim.says == SearchSays::FindsAsRoute ? outcome == MatchOutcome::RouteFound
                                                              : outcome != MatchOutcome::NotListed;
  return holds ? std::string() : std::string("does not hold: ") + claim.letter + " '" + claim.typed + "'";
}

// What each kind of finding may say of the searches, and the words that its
// message names them by.
struct KindRow {
  FindingKind kind;
  const char* name;
  std::string letters;                // the searches its claims may name
  std::vector<std::string> searches;  // how the message names them, each for its letter
};

const std::vector<KindRow>& KindRows() {
  using enum FindingKind;
  static const std::vector<KindRow> rows = {
      {ByteOrderMark, "ByteOrderMark", "R", {"the route search"}},
      {RouteOnlyStart, "RouteOnlyStart", "HGSCZ", {"only a route search"}},
      {RouteOnlyEnd, "RouteOnlyEnd", "HGSCZ", {"only a route search"}},
      {CallMissed, "CallMissed", "R", {"the route search"}},
      {NoRoute, "NoRoute", "HG", {"H-route", "grid"}},
      {PartsMissed, "PartsMissed", "H", {"H-route search"}},
      {GridMissed, "GridMissed", "G", {"grid search"}},
      {NoLocation, "NoLocation", "SCZ", {"state, city and zip searches"}},
      {LocationUnclosed, "LocationUnclosed", "SCZ", {"state, city and zip searches"}},
      {LocationNoBlank, "LocationNoBlank", "C", {"city search"}},
      {StateNotTwoLetters, "StateNotTwoLetters", "SH", {"state search", "H-route search"}},
      {WordMissed, "WordMissed", "SCZ", {"state search", "city search", "zip search"}},
      {CallInRoute, "CallInRoute", "", {}},
      {NoCountry, "NoCountry", "", {}},
      {ContinentNotLast, "ContinentNotLast", "H", {"H-route search"}},
      {UnusualForm, "UnusualForm", "H", {"H-route search"}},
      {OtherRoute, "OtherRoute", "", {}},
      {RepeatedLine, "RepeatedLine", "R", {"the route search"}},
  };
  return rows;
}

const KindRow& RowOfKind(FindingKind kind) {
  for (const KindRow& row : KindRows()) {
    if (row.kind == kind) return row;
  }
  throw std::logic_error("a finding kind without its row");
}

// The searches that the findings of a run named, by kind: "H misses", ...
using Ran = std::map<std::string, std::set<std::string>>;

std::string SaysName(SearchSays says) {
  switch (says) {
    case SearchSays::Finds: return "finds";
    case SearchSays::FindsAsRoute: return "finds as the route";
    case SearchSays::Misses: return "misses";
    case SearchSays::Never: return "never finds";
  }
  return {};
}

// Tries every claim of `findings` on line `number` of `lines` (from 1).
void TryClaims(const std::vector<Finding>& findings, const std::vector<std::string>& lines,
               std::size_t number, bool everyPiece, Ran& ran) {
  const std::string& line = lines[number - 1];
  for (const Finding& finding : findings) {
    const KindRow& row = RowOfKind(finding.kind);
    std::set<std::string>& searches = ran[row.name];
    EXPECT_EQ(finding.claims.empty(), finding.message.find("search") == std::string::npos)
        << "a message tells of a search exactly when it has claims: " << finding.message;
    for (const SearchClaim& claim : finding.claims) {
      EXPECT_NE(row.letters.find(claim.letter), std::string::npos)
          << row.name << " claims the search " << claim.letter << ": " << finding.message;
      const std::size_t at = row.letters.find(claim.letter);
      if (at != std::string::npos && row.searches.size() == row.letters.size()) {
        EXPECT_NE(finding.message.find(row.searches[at]), std::string::npos)
            << "the message does not name the search " << claim.letter << ": " << finding.message;
      } else if (!row.searches.empty()) {
        EXPECT_NE(finding.message.find(row.searches.front()), std::string::npos) << finding.message;
      }
      const std::size_t on = claim.otherLine == 0 ? number : claim.otherLine;
      ASSERT_TRUE(on >= 1 && on <= lines.size()) << finding.message;
      EXPECT_EQ(Tried(claim, lines[on - 1], everyPiece), "") << row.name << " on '" << line << "'";
      searches.insert(std::string(1, claim.letter) + " " + SaysName(claim.says));
    }
  }
}

// The keys of what the keeper means, each with its search: every one that
// the search misses must be told by a finding that claims so.
void ExpectEveryMissTold(const Meant& meant, std::string_view line, const std::vector<Finding>& findings) {
  std::vector<std::pair<char, std::string>> keys{{'R', meant.call}};
  for (const std::string& part : meant.parts) keys.emplace_back('H', part);
  for (const auto& [letter, key] : {std::pair{'G', meant.grid}, std::pair{'S', meant.state},
                                    std::pair{'C', meant.city}, std::pair{'Z', meant.zip}}) {
    if (!key.empty()) keys.emplace_back(letter, key);
  }
  for (const auto& [letter, key] : keys) {
    if (Run(letter, key, line) != MatchOutcome::NotListed) continue;
    const bool told = std::any_of(findings.begin(), findings.end(), [&](const Finding& finding) {
      return std::any_of(finding.claims.begin(), finding.claims.end(), [&](const SearchClaim& claim) {
        return claim.letter == letter && claim.otherLine == 0 &&
               (claim.says == SearchSays::Never || (claim.says == SearchSays::Misses && claim.typed == key));
      });
    });
    EXPECT_TRUE(told) << letter << " '" << key << "' misses '" << line << "' and no finding says so";
  }
}

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Lines made from real-shaped BBSs with the mistakes of real lists, each
// with what its keeper means.
struct Made {
  std::string line;
  Meant meant;
};

std::vector<Made> MadeLines(std::size_t count) {
  const std::vector<Meant> bases = {
      {"N6RME", {"#NCA", "CA", "USA", "NOAM"}, "", "EL DORADO", "CA", "95623"},
      {"N0JAL", {"CN85SJ", "OR", "USA", "NOAM"}, "CN85SJ", "DAMASCUS", "OR", "97009"},
      {"DB0FHN", {"#BAY", "DEU", "EU"}, "", "N\xDCRNBERG", "", ""},
      {"GB7BPQ", {"#23", "GBR", "EURO"}, "", "LONDON", "", ""},
      {"VK2TV", {"QF68JX", "#MNC", "NSW", "AUS", "OC"}, "QF68JX", "KEMPSEY", "NSW", ""},
      {"VK2AAB", {"#SYD", "NSW", "AUS", "OC"}, "", "SYDNEY", "NSW", "2000"},
      {"7M3TJZ", {"#KAN", "JPN", "ASIA"}, "", "TOKYO", "", "100"},
      {"WA2SSI-1", {"#WNY", "NY", "USA", "NOAM"}, "", "ROCHESTER", "NY", "14604"},
      {"F1XYZ", {"JN05FD", "FRA", "EURO"}, "JN05FD", "SAINT-ASTIER", "", ""},
  };
  std::mt19937 random(20261231);
  const auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
  std::vector<Made> made;
  for (std::size_t n = 0; n < count; ++n) {
    Meant meant = bases[random() % bases.size()];
    std::vector<std::string>& parts = meant.parts;
    if (chance(15)) parts.insert(parts.begin(), meant.call);
    if (chance(15)) std::swap(parts[parts.size() - 1], parts[parts.size() - 2]);
    for (std::string& part : parts) {
      if (part == "USA" && chance(30)) part = "US";
      if (part == "NOAM" && chance(30)) part = "NA";
    }
    if (!parts.empty() && parts.front() != meant.grid) meant.grid.clear();
    std::string route;
    for (const std::string& part : parts) route += "." + part;
    if (chance(15)) route.erase(0, 1);
    const bool small = chance(10);
    std::string line = chance(10) ? "\xEF\xBB\xBF" : "";
    if (chance(10)) line += "  ";
    line += small ? AsciiLower(meant.call) : meant.call;
    line += chance(15) ? (chance(50) ? " " : "\t") : "  ";
    line += small ? AsciiLower(route) : route;
    std::string words;
    for (const std::string* word : {&meant.city, &meant.state, &meant.zip}) {
      if (word->empty()) continue;
      if (!words.empty()) words += ' ';
      words += small ? AsciiLower(*word) : *word;
    }
    const int group = static_cast<int>(random() % 10);
    if (group == 0) {
      if (chance(50)) line += '.';
      meant.city.clear();
      meant.state.clear();
      meant.zip.clear();
    } else if (group == 1) {
      line += " {" + words + " }";
    } else if (group == 2) {
      line += " { " + words + "}";
    } else if (group == 3) {
      line += " { " + words;
    } else {
      line += " { " + words + " }";
    }
    made.push_back({std::move(line), std::move(meant)});
  }
  return made;
}

TEST(CheckClaims, EveryClaimOfAFindingIsWhatTheSearchItNamesDoes) {
  Ran ran;
  for (const test::LineFixture& fixture : test::LineFixtures())
    TryClaims(CheckLine(fixture.line), {fixture.line}, 1, true, ran);
  for (const test::ListFixture& list : test::ListFixtures()) {
    DuplicateCalls duplicates;
    for (std::size_t number = 1; number <= list.lines.size(); ++number) {
      const std::string& line = list.lines[number - 1];
      if (IsCommentOrBlank(line)) continue;
      std::vector<Finding> findings = CheckLine(line);
      for (Finding& finding : duplicates.See(line, number)) findings.push_back(std::move(finding));
      TryClaims(findings, list.lines, number, true, ran);
    }
  }
  for (const Made& made : MadeLines(4000)) TryClaims(CheckLine(made.line), {made.line}, 1, false, ran);
  // Every kind of finding was made and tried; the list of them and the
  // searches their claims ran goes to the test's output.
  for (const KindRow& row : KindRows()) {
    EXPECT_TRUE(ran.contains(row.name)) << row.name << " was never found";
    std::cout << "  " << row.name << ":";
    for (const std::string& search : ran[row.name]) std::cout << " [" << search << "]";
    if (ran[row.name].empty()) std::cout << " (says nothing of the searches)";
    std::cout << '\n';
  }
}

TEST(CheckClaims, EveryKeyThatASearchMissesIsToldByAFinding) {
  for (const test::LineFixture& fixture : test::LineFixtures())
    ExpectEveryMissTold(fixture.meant, fixture.line, CheckLine(fixture.line));
  for (const Made& made : MadeLines(4000)) ExpectEveryMissTold(made.meant, made.line, CheckLine(made.line));
}

TEST(CheckClaims, AClaimThatDoesNotHoldIsCaught) {
  // The trial itself: a wrong claim of each sort fails.
  const std::string line = "VK2TV  .QF68JX.#MNC.NSW.AUS.OC { KEMPSEY NSW }";
  EXPECT_NE(Tried({'H', "NSW", SearchSays::Misses}, line, true), "");
  EXPECT_NE(Tried({'S', "NSW", SearchSays::Finds}, line, true), "");
  EXPECT_NE(Tried({'G', "", SearchSays::Never}, line, true), "");
  EXPECT_NE(Tried({'R', "VK2TV", SearchSays::Misses}, line, true), "");
  EXPECT_EQ(Tried({'R', "VK2TV", SearchSays::FindsAsRoute}, line, true), "");
}

}  // namespace
}  // namespace tarnwell::list
