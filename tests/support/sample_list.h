#pragma once
// The five sample lines of a BBS list and the worked examples of the search
// rules on them, shared by the match, search, batch and end-to-end tests.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwell::test {

// Two routes under one region, one with a grid square elsewhere, one that
// begins with a digit and one that ends in ".".
inline const std::vector<std::string>& SampleLines() {
  static const std::vector<std::string> lines = {
      "QX1AB  .#RGN.ZZ.CTRY.CONT { TESTVILLE ZZ 99501 }",
      "QX1CD  .AB12.#RGN.YY.CTRY.CONT { TESTVILLE HEIGHTS YY 99512 }",
      "QX2EF  .AC34.#OTHR.ZZ.CTRY.CONT { NORTHFIELD ZZ 99777 }",
      "9QX3GH  .#RGN.ZZ.CTRY.CONT { TESTVILLE ZZ 99501 }",
      "QX4IJ  .#RGN.ZZ.CTRY.CONT.",
  };
  return lines;
}

// Sample line `number`, counted from 1.
inline const std::string& SampleLine(int number) {
  return SampleLines().at(static_cast<std::size_t>(number - 1));
}

// Sample lines by number (from 1), each followed by `end`.
inline std::string SampleText(const std::vector<int>& numbers, std::string_view end = "\r\n") {
  std::string text;
  for (const int n : numbers) {
    text += SampleLine(n);
    text += end;
  }
  return text;
}

// The whole sample list.
inline std::string AllSamples(std::string_view end = "\r\n") { return SampleText({1, 2, 3, 4, 5}, end); }

// One search on the sample list and what it gives: the lines listed as
// results and those left for the remaining-records file. A route found ends
// the scan, so the lines after it are in neither.
struct WorkedExample {
  const char* name;
  char kind;                // the menu letter: R, H, G, C, S or Z
  const char* typed;        // the key as typed
  const char* preparedKey;  // the key the scan looks for, as the status line shows it
  std::vector<int> results;
  std::vector<int> remaining;
  bool routeFound = false;
};

inline const std::vector<WorkedExample>& WorkedExamples() {
  static const std::vector<WorkedExample> examples = {
      {"RouteFirstLine", 'R', "QX1AB", "QX1AB  ", {1}, {}, true},
      {"RouteEndsTheScan", 'R', "QX1CD", "QX1CD  ", {2}, {1}, true},
      {"RoutePrefix", 'R', "QX1*", "QX1", {1, 2}, {3, 4, 5}},
      {"RouteEveryLine", 'R', "*", "", {1, 2, 3, 4, 5}, {}},
      {"HRoutePart", 'H', "ZZ", ".ZZ.", {1, 3}, {2, 4, 5}},
      {"HRouteTwoParts", 'H', "ZZ.CTRY", ".ZZ.CTRY.", {1, 3}, {2, 4, 5}},
      {"HRouteGridPart", 'H', "AB12", ".AB12.", {2}, {1, 3, 4, 5}},
      {"GridExact", 'G', "AB12", ".AB12.", {2}, {1, 3, 4, 5}},
      {"GridWildcard", 'G', "A*", ".A", {2, 3}, {1, 4, 5}},
      {"GridFindsAnyPart", 'G', "ZZ", ".ZZ.", {1, 3}, {2, 4, 5}},
      {"City", 'C', "TESTVILLE", "TESTVILLE", {1, 2}, {3, 4, 5}},
      {"CityOfTwoWords", 'C', "TESTVILLE HEIGHTS", "TESTVILLE HEIGHTS", {2}, {1, 3, 4, 5}},
      {"CityNotInTheMiddle", 'C', "HEIGHTS", "HEIGHTS", {}, {1, 2, 3, 4, 5}},
      {"State", 'S', "ZZ", " ZZ ", {1, 3}, {2, 4, 5}},
      {"StateOfTwoLetters", 'S', "ZZZ", " ZZ ", {1, 3}, {2, 4, 5}},
      {"ZipExact", 'Z', "99501", " 99501 ", {1}, {2, 3, 4, 5}},
      {"ZipWildcardStar", 'Z', "995*", " 995", {1, 2}, {3, 4, 5}},
      {"ZipWildcardHash", 'Z', "99#", " 99", {1, 2, 3}, {4, 5}},
      {"ZipLeadingStarIsACharacter", 'Z', "*99", " *99 ", {}, {1, 2, 3, 4, 5}},
  };
  return examples;
}

// GoogleTest shows the case by its name, not as bytes.
inline void PrintTo(const WorkedExample& example, std::ostream* out) { *out << example.name; }

}  // namespace tarnwell::test
