/*
 * Feeds lines to a ListFixer one by one and checks what Finish returns: the corrected list and the
 * reports on it. Nothing can be settled before Finish, since a later line may complete or
 * contradict an earlier one with the same call.
 */
#include "list/list_fixer.h"

#include <gtest/gtest.h>

namespace tarnwell::list {
namespace {

// Passes over the reports of mended lines, so these tests fix only the wording of what stays
// unsolved.
std::vector<std::string> Left(const ListFixer::Result& result) {
  std::vector<std::string> left;
  for (const FixReport& report : result.reports) {
    if (report.left) left.push_back(report.where + ": " + report.call + ": " + report.text);
  }
  return left;
}

TEST(ListFixer, MendsMergesSortsAndLeavesWhatItCannotDecide) {
  ListFixer fixer;
  const char* lines[] = {
      "; my list",
      "W9JUN  .W9JUN.#SEIN.IN.US.NOAM { NORTH VERNON IN 47250 }",
      "",
      "N6RME  .CA.USA.NA { EL DORADO CA 95623 }",
      "N6RME  .#NCA.CA.USA.NOAM.",
      "K7ZS  .OR.USA.NOAM { SALEM OR }",
      "K7ZS  .WA.USA.NOAM { SEATTLE WA }",
      "KR8ZY  { NOWHERE }",
  };
  std::size_t number = 0;
  for (const char* line : lines) fixer.AddLine(line, "l:" + std::to_string(++number));
  const ListFixer::Result result = fixer.Finish();
  // The two N6RME lines become one: the longer route comes from l:5 without its last dot, the
  // place from l:4. The blank line goes, and KR8ZY, which has no route, is put after the sorted
  // entries.
  EXPECT_EQ(result.lines, (std::vector<std::string>{
                              "; my list",
                              "K7ZS  .OR.USA.NOAM { SALEM OR }",
                              "K7ZS  .WA.USA.NOAM { SEATTLE WA }",
                              "N6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }",
                              "W9JUN  .#SEIN.IN.USA.NOAM { NORTH VERNON IN 47250 }",
                              "KR8ZY  { NOWHERE }",
                          }));
  EXPECT_EQ(Left(result),
            (std::vector<std::string>{
                "l:7: K7ZS: left as it is: its route disagrees with that of l:6, and which one is "
                "right cannot be told",
                "l:8: KR8ZY: left as it is: no route after the call sign",
            }));
}

TEST(ListFixer, ReportsWhatItLeavesInALineItWrites) {
  ListFixer fixer;
  fixer.AddLine("9A1AA  .#ZG.HRV.EURO", "l:1");
  const ListFixer::Result result = fixer.Finish();
  EXPECT_EQ(result.lines, std::vector<std::string>{"9A1AA  .#ZG.HRV.EURO"});
  // The line is written unchanged, yet both findings that remain in it are reported.
  EXPECT_EQ(Left(result),
            (std::vector<std::string>{
                "l:1: 9A1AA: left: begins with a digit or punctuation: only a route search finds this line",
                "l:1: 9A1AA: left: no location group: the state, city and zip searches never find this "
                "line",
            }));
}

}  // namespace
}  // namespace tarnwell::list
