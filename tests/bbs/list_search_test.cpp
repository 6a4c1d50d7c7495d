// The searches over lists and the white pages' lines: the same lines as
// tarnwell-find gives for the same search of the same lists.
#include "bbs/list_search.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "bbs/bbs_fixtures.h"
#include "support/program_run.h"
#include "bbs/search_request.h"
#include "bbs/source_unavailable.h"
#include "core/search_kinds.h"
#include "support/case_name.h"
#include "support/temp_tree.h"

namespace tarnwell::bbs {
namespace {

// Splits at LF. An LF at the end adds no empty line and a last line without one is kept, so
// "a\nb\n" and "a\nb" both give a and b.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

class ListSearchTest : public ::testing::Test {
 protected:
  ListSearchTest() {
    tree_.File("west.txt", test::kWestList);
    tree_.File("east.txt", test::kEastList);
    tree_.Dir("scratch");
  }
  // Without white pages the reader in the sources stays unset, which is how a search over the
  // lists alone is asked for. Otherwise the lambda holds its own copy of the lines, so the sources
  // may outlive the argument.
  SearchSources Sources(std::vector<std::string> whitePages = {}) const {
    SearchSources sources{{tree_.Path("west.txt"), tree_.Path("east.txt")}, {}};
    if (!whitePages.empty()) sources.whitePages = [whitePages] { return whitePages; };
    return sources;
  }
  // Wraps one search in a span of length 1, which must not outlive the call. EXPECT_EQ does not
  // stop the test, so the empty case is handled too: front() of an empty vector is undefined.
  SearchOutcome One(const RequestedSearch& search, const SearchSources& sources, std::size_t maxLines = 100) {
    const std::vector<SearchOutcome> outcomes = RunSearches(sources, std::span(&search, 1), maxLines);
    EXPECT_EQ(outcomes.size(), 1u);
    return outcomes.empty() ? SearchOutcome{} : outcomes.front();
  }
  tarnwell::test::TempTree tree_;
};

struct SameAsFindCase {
  const char* name;
  char letter;
  std::string key;
};

// GoogleTest finds this by the argument's type and prints the case's name in place of its raw
// bytes.
void PrintTo(const SameAsFindCase& c, std::ostream* out) { *out << c.name; }

class SameAsFindTest : public ListSearchTest, public ::testing::WithParamInterface<SameAsFindCase> {};

TEST_P(SameAsFindTest, FindsTheLinesTarnwellFindFinds) {
  const SameAsFindCase& c = GetParam();
  const SearchKindRow* kind = FindSearchKind(c.letter);
  // Must be fatal, as kind is dereferenced for the option name just below.
  ASSERT_NE(kind, nullptr);
  const ::tarnwell::test::ProgramRun find = ::tarnwell::test::RunProgram(
      {.argv = {TARNWELL_FIND_BINARY, std::string(kind->optionName), "--", c.key, tree_.Path("west.txt"),
                tree_.Path("east.txt")}},
      tree_.Path("scratch"));
  // Status 0 means lines were found and 1 that none were; anything higher is a failed run, whose
  // output is not worth comparing.
  ASSERT_LE(find.status, 1) << find.err;
  const SearchOutcome outcome = One({c.letter, c.key}, Sources());
  EXPECT_EQ(outcome.lines, Lines(find.out));
  // Holds because the limit of 100 is above what the two lists can give; with a smaller limit
  // found could exceed the lines kept.
  EXPECT_EQ(outcome.found, outcome.lines.size());
  EXPECT_EQ(outcome.found > 0, find.status == 0);
}

// The city key is in Latin-1, where \xdc is the capital U with umlaut; the N after it is no hex
// digit, so the escape ends there. KA6XYZ has two lines in the lists, which makes the exact route
// case show whether both programs stop at the first.
INSTANTIATE_TEST_SUITE_P(
    Searches, SameAsFindTest,
    ::testing::Values(SameAsFindCase{"StateCa", 'S', "CA"}, SameAsFindCase{"StateAkTrimmed", 'S', " AK "},
                      SameAsFindCase{"CitySanJose", 'C', "SAN JOSE"}, SameAsFindCase{"CityBeginning", 'C', "SAN"},
                      SameAsFindCase{"CityLatinOne", 'C', "M\xdcNCHEN"}, SameAsFindCase{"Zip995", 'Z', "995*"},
                      SameAsFindCase{"ZipWhole", 'Z', "95814"}, SameAsFindCase{"ZipCanadian", 'Z', "M5H2N2"},
                      SameAsFindCase{"GridCn85", 'G', "CN85*"}, SameAsFindCase{"GridJo31mk", 'G', "JO31MK"},
                      SameAsFindCase{"HrouteDeu", 'H', "DEU"}, SameAsFindCase{"HrouteEuro", 'H', "EURO"},
                      SameAsFindCase{"HrouteTwoParts", 'H', "CA.USA"}, SameAsFindCase{"RoutePrefix", 'R', "KL7*"},
                      SameAsFindCase{"RouteExactStopsAtTheFirst", 'R', "KA6XYZ"},
                      SameAsFindCase{"RouteInTheSecondList", 'R', "GB7ABC"},
                      SameAsFindCase{"NothingFound", 'S', "ZZ"}),
    tarnwell::test::CaseName{});

// N6RME is in a list, so its white pages line with PLACERVILLE is dropped, though it matches the
// key as well. K6ZZZ is in no list and comes after the lines of the lists.
TEST_F(ListSearchTest, TheWhitePagesAddTheBbssNoListNames) {
  const SearchOutcome outcome =
      One({'S', "CA"}, Sources({"K6ZZZ  .#SCA.CA.USA.NOAM { LOS ANGELES CA 90012 }",
                                "N6RME  .#NCA.CA.USA.NOAM { PLACERVILLE CA 95667 }"}));
  EXPECT_EQ(outcome.lines, (std::vector<std::string>{
                               "KA6XYZ  .#NCA.CA.USA.NOAM { SACRAMENTO CA 95814 }",
                               "N6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }",
                               "W6ABC  .CM97.#NCA.CA.USA.NOAM { SAN JOSE CA 95113 }",
                               "KA6XYZ  .#NCA.CA.USA.NOAM { SACRAMENTO CA 95815 }",
                               "K6ZZZ  .#SCA.CA.USA.NOAM { LOS ANGELES CA 90012 }",
                           }))
      << "the list's own line stands for N6RME";
}

TEST_F(ListSearchTest, AnExactRouteInTheWhitePagesIsFoundWhenNoListHasIt) {
  const SearchSources sources = Sources({"K6ZZZ  .#SCA.CA.USA.NOAM { LOS ANGELES CA 90012 }"});
  EXPECT_EQ(One({'R', "K6ZZZ"}, sources).lines,
            std::vector<std::string>{"K6ZZZ  .#SCA.CA.USA.NOAM { LOS ANGELES CA 90012 }"});
  // An exact route found in the lists ends the search there: 1, although KA6XYZ has two lines.
  EXPECT_EQ(One({'R', "KA6XYZ"}, sources).found, 1u);
}

// The limit cuts the lines kept, not the count: 3 of 9 are kept and found still says 9, so a
// caller can tell how many were left out.
TEST_F(ListSearchTest, KeepsMaxLinesAndCountsEveryOne) {
  const SearchOutcome outcome = One({'H', "NOAM"}, Sources(), 3);
  EXPECT_EQ(outcome.lines.size(), 3u);
  EXPECT_EQ(outcome.found, 9u);
}

// Two of the searches are of the same kind, and the last finds nothing, so an outcome can be
// matched to its search only if the empty one keeps its place too.
TEST_F(ListSearchTest, EachSearchOfARequestHasItsOutcomeInOrder) {
  const std::vector<RequestedSearch> searches = {{'S', "AK"}, {'Z', "80331"}, {'S', "ZZ"}};
  const std::vector<SearchOutcome> outcomes = RunSearches(Sources(), searches, 100);
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_EQ(outcomes[0].search, searches[0]);
  EXPECT_EQ(outcomes[0].found, 2u);
  EXPECT_EQ(outcomes[1].found, 1u);
  EXPECT_EQ(outcomes[2].found, 0u);
}

// On Linux a directory can be opened for reading and fails only when it is read, so the two paths
// cover both points of failure. The first list is readable, and still the search must not answer
// from it alone.
TEST_F(ListSearchTest, AListThatCannotBeReadMakesTheSourcesUnavailable) {
  tree_.Dir("a-directory");
  for (const std::string& path : {tree_.Path("missing.txt"), tree_.Path("a-directory")}) {
    const SearchSources sources{{tree_.Path("west.txt"), path}, {}};
    try {
      RunSearches(sources, std::vector<RequestedSearch>{{'S', "CA"}}, 100);
      // Reached only when nothing was thrown. It is not fatal, so the loop still tries the other
      // path.
      ADD_FAILURE() << path << " was searched";
    } catch (const SourceUnavailable& failure) {
      EXPECT_NE(std::string(failure.what()).find(path), std::string::npos) << failure.what();
    }
  }
}

TEST_F(ListSearchTest, WhitePagesThatCannotBeReadMakeTheSourcesUnavailable) {
  SearchSources sources = Sources();
  // The return type has to be written out: a lambda that only throws would be deduced to return
  // void.
  sources.whitePages = []() -> std::vector<std::string> { throw SourceUnavailable("the white pages: gone"); };
  EXPECT_THROW(RunSearches(sources, std::vector<RequestedSearch>{{'S', "CA"}}, 100), SourceUnavailable);
}

TEST_F(ListSearchTest, NoListAtAllMakesTheSourcesUnavailable) {
  // No lists and no white pages is an error and not an empty outcome, which would read as a search
  // that found nothing.
  EXPECT_THROW(RunSearches({{}, {}}, std::vector<RequestedSearch>{{'S', "CA"}}, 100), SourceUnavailable);
}

}  // namespace
}  // namespace tarnwell::bbs
