/*
 * Feeds argument lists to the batch command-line parser and checks the action it settles on,
 * together with the request of a search or the problem text of a refusal. Two tables carry most of
 * the cases: searches are compared as whole requests, refusals by the start of their message. A
 * last test fixes the precedence of help and version over problems and over each other. PrintTo
 * stands outside the unnamed namespace because googletest finds it through the namespace of its
 * argument type.
 */
#include "find/batch_options.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwell {

// Readable failures instead of a byte dump.
void PrintTo(const BatchRequest& r, std::ostream* os) {
  // An unset path prints as a bare none, while a file of that name prints in quotes, so the two
  // can be told apart in a failure message.
  const auto path = [](const std::optional<std::string>& p) {
    return p ? "'" + *p + "'" : std::string("none");
  };
  *os << r.kindLetter << " key '" << r.key << "' lists";
  for (const std::string& list : r.listPaths) *os << " '" << list << "'";
  *os << " output " << path(r.outputPath) << (r.append ? " append" : "") << " remaining "
      << path(r.remainingPath) << (r.crlfOnStandardOutput ? " crlf" : "") << (r.print ? " print" : "")
      << " printer " << path(r.printerName) << (r.countOnly ? " count" : "") << (r.quiet ? " quiet" : "")
      << (r.withFilename ? " with-filename" : "") << " colour " << static_cast<int>(r.colour);
}

namespace {

// Lets a test write its arguments in braces. The views point to string literals, which outlive the
// call.
BatchCommand Parse(std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> list(args);
  return ParseBatchArguments(list);
}

// Sets just the letter and the key. The other fields keep their defaults, so comparing whole
// requests also catches an option that was switched on without being asked for.
BatchRequest Request(char letter, std::string key) {
  BatchRequest request;
  request.kindLetter = letter;
  request.key = std::move(key);
  return request;
}

struct SearchCase {
  const char* name;
  std::vector<std::string_view> args;
  BatchRequest expected;
};

TEST(BatchOptionsTest, ReadsSearches) {
  BatchRequest withFiles = Request('Z', "995*");
  withFiles.listPaths = {"list.txt"};
  withFiles.outputPath = "out.txt";
  withFiles.append = true;
  withFiles.remainingPath = "rest.txt";
  BatchRequest crlf = Request('H', "ZZ.CTRY");
  crlf.crlfOnStandardOutput = true;
  BatchRequest dashKey = Request('C', "-X");
  dashKey.listPaths = {"--odd name"};
  BatchRequest mixedCase = Request('C', "TESTVILLE \xE9T");
  mixedCase.listPaths = {"Lists/bbs.TXT"};
  BatchRequest equalsForm = Request('G', "AB*");
  // Only the first equals sign separates option and value: "--output=o=1" yields the file name
  // "o=1".
  equalsForm.outputPath = "o=1";
  equalsForm.remainingPath = "-";
  BatchRequest printed = Request('S', "ZZ");
  printed.print = true;
  // The copy already has print set, so the row that gives --printer without --print proves that
  // naming a printer is enough to ask for printing.
  BatchRequest named = printed;
  named.printerName = "Office_Laser";
  BatchRequest standardInput = Request('R', "QX1AB");
  // The dash stays in the list as an ordinary element. The parser records it in its place among
  // the files and opens nothing here.
  standardInput.listPaths = {"-"};
  BatchRequest severalLists = Request('S', "ZZ");
  severalLists.listPaths = {"a.txt", "-", "b.txt"};
  severalLists.withFilename = true;
  severalLists.countOnly = true;
  BatchRequest quietColour = Request('S', "ZZ");
  quietColour.quiet = true;
  quietColour.colour = BatchRequest::Colour::Always;
  BatchRequest colourAuto = Request('S', "ZZ");
  // Its row passes --color=never and then --color, and expects Auto: the later colour option wins,
  // whereas a repeated --output or --printer is refused.
  colourAuto.colour = BatchRequest::Colour::Auto;
  BatchRequest colourNever = Request('S', "ZZ");
  colourNever.colour = BatchRequest::Colour::Never;

  // The first positional argument is the key and the following ones are list files, wherever the
  // options stand. In the row that starts with "995*", list.txt is a list, but rest.txt and
  // out.txt are taken by the options before them. Keys are folded to capitals with their blanks
  // kept, while file and printer names stay as typed.
  const std::vector<SearchCase> cases = {
      {"route", {"--route", "QX1AB"}, Request('R', "QX1AB")},
      {"state", {"--state", "ZZ"}, Request('S', "ZZ")},
      {"city", {"--city", "TESTVILLE"}, Request('C', "TESTVILLE")},
      {"grid", {"--grid", "AB12"}, Request('G', "AB12")},
      {"zip", {"--zip", "99501"}, Request('Z', "99501")},
      {"hroute", {"--hroute", "ZZ"}, Request('H', "ZZ")},
      {"menu letters", {"-R", "QX1*"}, Request('R', "QX1*")},
      {"letter S", {"-S", "zz"}, Request('S', "ZZ")},
      {"letter C", {"-C", "x"}, Request('C', "X")},
      {"letter G", {"-G", "x"}, Request('G', "X")},
      {"letter Z", {"-Z", "x"}, Request('Z', "X")},
      {"letter H", {"-H", "x"}, Request('H', "X")},
      {"blanks of the key are kept", {"-R", " qx1* "}, Request('R', " QX1* ")},
      {"a key of blanks only is a key", {"-C", "  "}, Request('C', "  ")},
      {"options after the positionals",
       {"995*", "list.txt", "--remaining", "rest.txt", "-Z", "--append", "--output", "out.txt"},
       withFiles},
      {"crlf", {"--crlf", "-H", "zz.ctry"}, crlf},
      {"dash for standard input", {"-R", "QX1AB", "-"}, standardInput},
      {"several lists in order, counted, named",
       {"-S", "zz", "a.txt", "-c", "-", "--with-filename", "b.txt"},
       severalLists},
      {"long count and name",
       {"--count", "-S", "zz", "a.txt", "-", "b.txt", "--with-filename"},
       severalLists},
      {"quiet and colour always", {"-q", "--color=always", "-S", "ZZ"}, quietColour},
      {"long quiet, British colour", {"--quiet", "--colour=always", "-S", "ZZ"}, quietColour},
      {"colour alone is auto", {"--color=never", "--color", "-S", "ZZ"}, colourAuto},
      {"colour never", {"--color=never", "-S", "ZZ"}, colourNever},
      {"after -- every argument is positional", {"-C", "--", "-x", "--odd name"}, dashKey},
      {"only a to z fold; the path keeps its case", {"-C", "testville \xE9t", "Lists/bbs.TXT"}, mixedCase},
      {"print on the default printer", {"-S", "ZZ", "--print"}, printed},
      {"a named printer means printing", {"--printer", "Office_Laser", "-S", "ZZ"}, named},
      {"a named printer with --print", {"--print", "--printer=Office_Laser", "-S", "ZZ"}, named},
      {"FILE=VALUE form, value taken verbatim",
       {"--output=o=1", "-G", "ab*", "--remaining", "-"},
       equalsForm},
  };
  for (const SearchCase& c : cases) {
    const BatchCommand command = ParseBatchArguments(c.args);
    // A failed parse ends the test here, since its request would say nothing useful, and the
    // message shows the problem the parser reported.
    ASSERT_EQ(command.action, BatchCommand::Action::Search) << c.name << ": " << command.problem;
    EXPECT_EQ(command.request, c.expected) << c.name;
  }
}

struct ProblemCase {
  std::vector<std::string_view> args;
  // Holds the beginning of the expected message; the parser may add more text after it.
  std::string_view problem;
};

TEST(BatchOptionsTest, RefusesWhatIsNoSearch) {
  // A missing key and an empty one are told apart: "--route" alone has no positional argument,
  // while "--route" with "" has one of length zero. Position decides the wording, so an empty
  // argument after the key is an empty list name. Option letters are case-sensitive and cannot be
  // joined, as -r and -RS show. A switch that takes no value is reported as unknown, with its
  // whole text, when one is attached. Repeating the same kind is refused just like mixing two.
  const std::vector<ProblemCase> cases = {
      {{}, "no kind of search given"},
      {{"QX1AB", "list.txt"}, "no kind of search given"},
      {{"--route"}, "no search key given"},
      {{"--route", ""}, "the search key is empty"},
      {{"--route", "--", ""}, "the search key is empty"},
      {{"-R", "A", ""}, "a list file name is empty"},
      {{"-R", "A", "a", "", "b"}, "a list file name is empty"},
      {{"-R", "A", "-", "b", "-"}, "standard input (-) given twice as a list"},
      {{"-R", "A", "--color=sometimes"}, "--color takes auto, always or never, not 'sometimes'"},
      {{"-R", "A", "--count=3"}, "unknown option '--count=3'"},
      {{"-R", "-S", "A"}, "give only one kind of search"},
      {{"-R", "-R", "A"}, "give only one kind of search"},
      {{"-R", "A", "--colours"}, "unknown option '--colours'"},
      {{"-RS", "A"}, "unknown option '-RS'"},
      {{"-r", "A"}, "unknown option '-r'"},
      {{"--append=yes", "-R", "A"}, "unknown option '--append=yes'"},
      // What the user typed comes back quoted, its control bytes written out.
      {{"-R", "A", "--\x1b[31m"}, "unknown option '--'$'\\033''[31m'"},
      {{"-R", "A", "--it's"}, "unknown option '--it'\\''s'"},
      {{"-R", "A", "--output"}, "--output needs a file name"},
      {{"-R", "A", "--output="}, "--output needs a file name"},
      {{"-R", "A", "--remaining", ""}, "--remaining needs a file name"},
      {{"-R", "A", "--output", "a", "--output=b"}, "--output given twice"},
      {{"-R", "A", "--append"}, "--append needs --output"},
      {{"-R", "A", "--printer"}, "--printer needs a printer name"},
      {{"-R", "A", "--printer", "a", "--printer", "b"}, "--printer given twice"},
  };
  for (const ProblemCase& c : cases) {
    const BatchCommand command = ParseBatchArguments(c.args);
    EXPECT_EQ(command.action, BatchCommand::Action::UsageError) << c.problem;
    // The problem is printed on failure because the table rows have no names of their own.
    EXPECT_TRUE(command.problem.starts_with(c.problem)) << "got: " << command.problem;
  }
}

TEST(BatchOptionsTest, HelpAndVersionWinOverProblems) {
  // The unknown option comes first and help still wins, so a problem must not end the scan of the
  // arguments early.
  EXPECT_EQ(Parse({"--bogus", "--help"}).action, BatchCommand::Action::Help);
  EXPECT_EQ(Parse({"-R", "A", "--version"}).action, BatchCommand::Action::Version);
  // Help beats version even when it comes second, so the order of the two does not decide.
  EXPECT_EQ(Parse({"--version", "--help"}).action, BatchCommand::Action::Help);
  // A value and an argument after "--" are no options.
  const BatchCommand asFile = Parse({"-R", "A", "--output", "--help"});
  // The request is read below, so the test stops here if --help was taken as an option instead of
  // the file name.
  ASSERT_EQ(asFile.action, BatchCommand::Action::Search);
  EXPECT_EQ(asFile.request.outputPath, "--help");
  // After "--" the word is the first positional argument and therefore the key, which is why it
  // comes back in capitals.
  EXPECT_EQ(Parse({"-R", "--", "--version"}).request.key, "--VERSION");
}

}  // namespace
}  // namespace tarnwell
