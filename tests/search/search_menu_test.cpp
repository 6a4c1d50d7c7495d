/*
 * Drives the search menu, the entry screen and the closing question one step function at a time,
 * without the program's main loop. The MenuTest fixture fills the screen with old text; its tests
 * queue keys, call a step, then check the Step it returns and what it left on the screen or on
 * disk. The steps share `program`: SearchMenu leaves the chosen key in menuKey, and the tests of
 * EnterSearchKey set that field themselves. Keys are queued before the call because the step reads
 * them while it runs.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/search_kinds.h"
#include "search/search_fixture.h"
#include "search/search_steps.h"
#include "support/case_name.h"

namespace tarnwell {
namespace {

using test::Centered;
using test::kBlankRow;
using test::Padded;
using test::SampleText;
using test::SearchTest;

// The menu line as the table of kinds makes it; its text as it must read is
// checked once, below.
const std::string kMenuLine = [] {
  std::string line = "Search for";
  // Each word brings its own leading blank, so the order of the table is the order on the screen.
  for (const SearchKindRow& kind : kSearchKinds) line += " " + std::string(kind.menuWord);
  return line + " <Q>uit ?";
}();

// The other tests compare with kMenuLine and would follow a changed table without complaint; this
// literal is what catches the change.
TEST(MenuLineTest, ReadsAsTheUserKnowsIt) {
  EXPECT_EQ(kMenuLine, "Search for <R>oute <S>tate <C>ity <G>rid <Z>ipcode <H>-route <Q>uit ?");
}
// The label names the action, not the state: "on" is shown while the printer is off.
const std::string kPrinterOn = "<T>oggle Line Printer on";
const std::string kPrinterOff = "<T>oggle Line Printer off";

class MenuTest : public SearchTest {
 protected:
  MenuTest() {
    program.state.outputFileName = "OUT.TXT";
    program.state.remainingFileName = "REST.TXT";
    // Whatever the file dialogue left on the screen.
    for (int row = 1; row <= 25; ++row) console.CenterLine("old", row);
  }

  // Checks the whole screen after SearchMenu. Since the constructor put "old" on all 25 rows, a
  // row the menu fails to clear shows up here.
  void ExpectMenuScreen(const std::string& label) {
    for (int row = 1; row <= 24; ++row) {
      const std::string expected = row == 2    ? Centered(kTitleText)
                                   : row == 12 ? Centered(kMenuLine)
                                               : kBlankRow;
      EXPECT_EQ(Row(row), expected) << "row " << row;
    }
    EXPECT_EQ(Row(25), Centered(label));
  }
};

TEST_F(MenuTest, DrawsTheMenuAndTheLabelNamesWhatTWouldDo) {
  int printingWanted = 0;
  program.printingWanted = [&] { ++printingWanted; };
  // The label is drawn before the key is read and is not redrawn afterwards. So this call leaves
  // "on" on the screen although the switch is already true; the next call shows "off".
  keys.Type("t");
  EXPECT_EQ(SearchMenu(program), Step::SearchMenu);
  ExpectMenuScreen(kPrinterOn);
  EXPECT_TRUE(program.state.printerSwitch);
  EXPECT_EQ(printingWanted, 1);  // switched on: what printing needs starts loading

  keys.Type("T");
  EXPECT_EQ(SearchMenu(program), Step::SearchMenu);
  ExpectMenuScreen(kPrinterOff);
  EXPECT_FALSE(program.state.printerSwitch);
  // Switching off must not ask for printing again, so the count stays at 1.
  EXPECT_EQ(printingWanted, 1);

  keys.Type("q");
  // Q at the menu starts over; it does not end the program as Q on the entry screen does.
  EXPECT_EQ(SearchMenu(program), Step::StartOver);
  ExpectMenuScreen(kPrinterOn);
}

TEST_F(MenuTest, BlankReadsTheNextKeyAndChangesNothing) {
  // One call takes all three keys: both blanks are passed over and the g is folded to G.
  keys.Type("  g");
  EXPECT_EQ(SearchMenu(program), Step::EnterSearchKey);
  EXPECT_EQ(program.menuKey, 'G');
  EXPECT_FALSE(program.state.printerSwitch);
  ExpectMenuScreen(kPrinterOn);
  EXPECT_TRUE(keys.empty());
}

TEST_F(MenuTest, AnyOtherKeyOpensItsEntryScreen) {
  for (const KeyEvent key : {KeyEvent::Char('x'), KeyEvent::Char('7'), KeyEvent::Char('\r'),
                             KeyEvent::Char(27), KeyEvent::Named(NamedKey::Up)}) {
    keys.Press(key);
    EXPECT_EQ(SearchMenu(program), Step::EnterSearchKey);
    // Only the letter needs folding. For the Up key the expected value is whatever `ch` a named
    // key carries.
    EXPECT_EQ(program.menuKey, key.ch == 'x' ? 'X' : key.ch);
  }
}

// One case of the entry screen. CaseName turns `name` into the last part of the test's name, so it
// must be unique and hold only letters, digits or underscores.
struct EntryScreen {
  const char* name;
  std::uint8_t key;
  const char* prompt;
  const char* hint;
  bool gridWarning = false;
};

// GoogleTest finds this by argument type and shows the case by name instead of dumping its bytes.
void PrintTo(const EntryScreen& e, std::ostream* out) { *out << e.name; }

// Building on MenuTest gives each case a screen full of old text, so the blank rows expected below
// prove clearing.
class EntryScreenTest : public MenuTest, public ::testing::WithParamInterface<EntryScreen> {};

TEST_P(EntryScreenTest, ShowsThePromptAndHintOfTheKey) {
  const EntryScreen& e = GetParam();
  program.menuKey = e.key;
  keys.Type("\r");  // an empty entry goes back to the menu
  EXPECT_EQ(EnterSearchKey(program), Step::SearchMenu);

  EXPECT_EQ(Row(2), Centered(kTitleText));
  EXPECT_EQ(Row(9), e.gridWarning
                        ? Centered("Note ! Grid square Wildcard searches may produce data from the H-route")
                        : kBlankRow);
  EXPECT_EQ(Row(10),
            e.gridWarning
                ? Centered("that is not not related to an actual Grid but another part of the address")
                : kBlankRow);
  EXPECT_EQ(Row(12), Centered(e.prompt));
  EXPECT_EQ(Row(25), Centered(e.hint));
  // Row 13, where the entry is typed, is blank as well, because only Enter was pressed.
  for (int row : {1, 3, 4, 5, 6, 7, 8, 11, 13, 14, 24}) EXPECT_EQ(Row(row), kBlankRow) << "row " << row;
  // The empty entry opened nothing.
  EXPECT_FALSE(Exists("OUT.TXT"));
  EXPECT_FALSE(Exists("REST.TXT"));
}

// Keys stand here as SearchMenu would store them, letters in upper case. The first six open a kind
// of search; the others have no prompt of their own, yet must still draw the title and return to
// the menu on an empty entry.
INSTANTIATE_TEST_SUITE_P(
    MenuKeys, EntryScreenTest,
    ::testing::Values(EntryScreen{"Route", 'R', "Enter the BBS you want to search the H-Route for",
                                  "A single wildcard may be used as in W1*"},
                      EntryScreen{"State", 'S', "Enter the State you wish to search for", ""},
                      EntryScreen{"City", 'C', "Enter the City you wish to search for", ""},
                      EntryScreen{"Grid", 'G', "Enter the grid square you wish to search for",
                                  "A single wildcard may be used as in FN23* or F*", true},
                      EntryScreen{"Zipcode", 'Z', "Enter the Zipcode you wish to search for",
                                  "A single wildcard may be used as in 123*, 12* or 1*"},
                      EntryScreen{"HRoute", 'H', "Enter the part of the H-route you wish to search for", ""},
                      EntryScreen{"LetterX", 'X', "", ""}, EntryScreen{"Digit5", '5', "", ""},
                      EntryScreen{"Digit0", '0', "", ""}, EntryScreen{"Enter", '\r', "", ""},
                      EntryScreen{"Escape", 27, "", ""}, EntryScreen{"Nul", 0, "", ""}),
    test::CaseName{});

TEST_F(MenuTest, EntryIsReadAtRow13Column20AndFoldedBeforeTheSearch) {
  program.menuKey = 'R';
  keys.Type("qx1*\r");
  EXPECT_EQ(EnterSearchKey(program), Step::AskAnotherOrQuit);
  // The typed qx1* finds records 1 and 2 through QX1; the records that do not match go to the
  // second file.
  EXPECT_EQ(tree.Read("OUT.TXT"), SampleText({1, 2}));
  EXPECT_EQ(tree.Read("REST.TXT"), SampleText({3, 4, 5}));
  EXPECT_EQ(Row(25), Centered("Searching for QX1 Hit space to stop"));
  // The echo as typed, moved up two rows by the two results.
  EXPECT_EQ(Row(11), Padded(std::string(19, ' ') + "qx1*"));
}

TEST_F(MenuTest, EntryQEndsTheProgramLeavingTheHintOnRow25) {
  // Both spellings run on the same fixture, so menuKey is set again for each round.
  for (const char* typed : {"Q\r", "q\r"}) {
    program.menuKey = 'R';
    keys.Type(typed);
    EXPECT_EQ(EnterSearchKey(program), Step::ExitProgram);
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(Row(row), kBlankRow) << "row " << row;
    EXPECT_EQ(Row(25), Centered("A single wildcard may be used as in W1*"));
    EXPECT_FALSE(Exists("OUT.TXT"));
  }
}

// Only a bare Q quits. With a blank before it the text is searched for, matches nothing, and all
// five records land in the remaining file.
TEST_F(MenuTest, BlankBeforeQIsASearchText) {
  program.menuKey = 'R';
  keys.Type(" Q\r");
  EXPECT_EQ(EnterSearchKey(program), Step::AskAnotherOrQuit);
  // Q is followed by three blanks where QX1 above is followed by one, so both labels have the same
  // width.
  EXPECT_EQ(Row(25), Centered("Searching for Q   Hit space to stop"));
  EXPECT_EQ(tree.Read("OUT.TXT"), "");
  EXPECT_EQ(tree.Read("REST.TXT"), SampleText({1, 2, 3, 4, 5}));
}

TEST_F(MenuTest, KeyWithoutMeaningSkipsTheSearch) {
  // The casts give the braced list a single element type; a mix of char and int could not be
  // deduced.
  for (std::uint8_t key : {std::uint8_t{'X'}, std::uint8_t{'0'}, std::uint8_t{'\r'}, std::uint8_t{0}}) {
    program.menuKey = key;
    keys.Type("ABC\r");
    EXPECT_EQ(EnterSearchKey(program), Step::AskAnotherOrQuit);
    EXPECT_FALSE(Exists("OUT.TXT"));
    EXPECT_FALSE(Exists("REST.TXT"));
    EXPECT_EQ(Row(25), kBlankRow);
  }
}

TEST_F(MenuTest, DigitKeyCreatesTheFilesButScansNothing) {
  // The old content shows whether the file is really replaced and not just left in place.
  tree.File("OUT.TXT", "OLD\r\n");
  program.menuKey = '1';
  keys.Type("ABC\r");
  EXPECT_EQ(EnterSearchKey(program), Step::AskAnotherOrQuit);
  EXPECT_EQ(tree.Read("OUT.TXT"), "");
  EXPECT_EQ(tree.Read("REST.TXT"), "");
  EXPECT_EQ(program.state.lastFileOpened, "");
  EXPECT_EQ(Row(25), kBlankRow);
}

// Whatever is not A or a ends the program. Unlike at the menu, a blank counts as an answer here
// and is not skipped.
TEST_F(MenuTest, AfterASearchOnlyAStartsOver) {
  struct Answer {
    KeyEvent key;
    Step next;
  };
  for (const Answer a :
       {Answer{KeyEvent::Char('A'), Step::StartOver}, Answer{KeyEvent::Char('a'), Step::StartOver},
        Answer{KeyEvent::Char('Q'), Step::ExitProgram}, Answer{KeyEvent::Char('\r'), Step::ExitProgram},
        Answer{KeyEvent::Char(' '), Step::ExitProgram},
        Answer{KeyEvent::Named(NamedKey::Left), Step::ExitProgram}}) {
    keys.Press(a.key);
    EXPECT_EQ(AskAnotherOrQuit(program), a.next);
    EXPECT_EQ(Row(25), Centered("<A>nother <Q>uit"));
    EXPECT_EQ(Row(24), Centered("old"));  // the rows above stay as they were
  }
}

}  // namespace
}  // namespace tarnwell
