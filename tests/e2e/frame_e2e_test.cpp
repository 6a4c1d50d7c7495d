// The program in a real (pseudo-)terminal: what a user sees of the title
// screen, the entry editor, the exit screen, Ctrl+C, signals and resizing.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/case_name.h"

namespace tarnwell::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kTitleColumn = 20;     // 39 characters, centred
constexpr int kQuitHintColumn = 22;  // 36 characters, centred
constexpr int kThanksColumn = 30;    // "Thank you for using": 19 characters
constexpr int kEntryRow = 12;
// libvterm's numbering (ANSI order) of the bright yellow on blue the program writes in.
constexpr int kBrightYellow = 11;
constexpr int kBlue = 4;

class FrameTest : public ProgramTest {
 protected:
  // Started and waiting in the list-file entry.
  std::unique_ptr<PtyScreen> StartAtEntry() {
    auto term = Start();
    EXPECT_TRUE(term->WaitForText(25, kQuitHintColumn, kQuitHint)) << term->Dump();
    EXPECT_TRUE(WaitCursor(*term, kEntryRow, kEntryColumn)) << term->Dump();
    return term;
  }
};

TEST_F(FrameTest, TitleScreenShowsTitleHintAndWaitsInTheEntry) {
  auto term = Start();
  ASSERT_TRUE(term->WaitForText(2, kTitleColumn, kTitle)) << term->Dump();
  ASSERT_TRUE(term->WaitForText(25, kQuitHintColumn, kQuitHint)) << term->Dump();
  ASSERT_TRUE(term->WaitFor([&] { return term->Cursor() == std::make_pair(kEntryRow, kEntryColumn); }))
      << term->Dump();
  EXPECT_EQ(term->Text(2, kTitleColumn - 1, 1), " ");
  EXPECT_EQ(term->Foreground(2, kTitleColumn), kBrightYellow);
  EXPECT_EQ(term->Background(2, kTitleColumn), kBlue);
  // Blanks of the cleared screen carry the colours too.
  EXPECT_EQ(term->Background(13, 1), kBlue);
  EXPECT_EQ(term->Background(24, 80), kBlue);
}

TEST_F(FrameTest, EmptyEntryEndsWithTheExitScreenLeftReadable) {
  // 26 rows: the prompt's fresh line fits below the 25, nothing scrolls.
  auto term = Start({.rows = 26});
  ASSERT_TRUE(term->WaitForText(25, kQuitHintColumn, kQuitHint)) << term->Dump();
  term->Type(keys::kEnter);
  const auto status = term->WaitExit();
  ASSERT_TRUE(status.has_value()) << term->Dump();
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(term->Text(2, kThanksColumn, 19), "Thank you for using") << term->Dump();
  EXPECT_EQ(term->Text(4, kTitleColumn, 39), kTitle) << term->Dump();
  EXPECT_EQ(term->Text(25, kQuitHintColumn, 36), kQuitHint) << term->Dump();
  EXPECT_TRUE(term->Row(12).find_first_not_of(' ') == std::string::npos) << term->Dump();
  EXPECT_EQ(term->Background(12, 1), kBlue);
  EXPECT_EQ(term->Cursor(), std::make_pair(26, 1));
}

TEST_F(FrameTest, OnAnExactlyFittingTerminalTheEndScrollsOneRowForThePrompt) {
  auto term = StartAtEntry();
  term->Type(keys::kEnter);
  const auto status = term->WaitExit();
  ASSERT_TRUE(status.has_value() && WIFEXITED(*status)) << term->Dump();
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(term->Text(1, kThanksColumn, 19), "Thank you for using") << term->Dump();
  EXPECT_EQ(term->Text(3, kTitleColumn, 39), kTitle) << term->Dump();
  EXPECT_EQ(term->Text(24, kQuitHintColumn, 36), kQuitHint) << term->Dump();
  EXPECT_EQ(term->Cursor(), std::make_pair(25, 1));
  EXPECT_TRUE(term->Row(25).find_first_not_of(' ') == std::string::npos) << term->Dump();
}

struct EditCase {
  const char* name;
  std::vector<std::string_view> keys;
  std::string shown;  // row 12 from column 20
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class EntryKeysTest : public FrameTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EntryKeysTest, EditsAsTyped) {
  const EditCase& c = GetParam();
  auto term = StartAtEntry();
  for (const std::string_view key : c.keys) {
    term->Type(key);
    // A person's Escape stands alone; ESC and a letter in one burst is Alt.
    if (key == keys::kEscape) term->Settle();
  }
  // The trailing blank shows that nothing of a longer earlier state is left.
  EXPECT_TRUE(term->WaitForText(kEntryRow, kEntryColumn, c.shown + " ")) << term->Dump();
}

// Typed characters are folded to upper case only when the entry is done, so
// the echo shows them as typed.
INSTANTIATE_TEST_SUITE_P(
    LineEditor, EntryKeysTest,
    ::testing::Values(
        EditCase{"HomeThenOverwrite", {"ABC", keys::kHome, "X"}, "XBC"},
        EditCase{"InsertMode", {"ABC", keys::kHome, keys::kInsert, "X"}, "XABC"},
        EditCase{"EscapeClearsTheLine", {"ABC", keys::kEscape, "D"}, "D"},
        EditCase{"RightOnEmptyAddsABlank", {keys::kRight, "X"}, " X"},
        EditCase{"CtrlLeftToThePreviousWord", {"ABC DEF", keys::kCtrlLeft, "X"}, "ABC XEF"},
        EditCase{"CtrlRightToTheNextWord", {"ABC DEF", keys::kHome, keys::kCtrlRight, "X"}, "ABC XEF"},
        EditCase{"CtrlEndCutsTheRest", {"ABCDEF", keys::kHome, keys::kRight, keys::kCtrlEnd}, "A"},
        EditCase{"BackspaceAsDel", {"ABCD", keys::kBackspace, "X"}, "ABCX"},
        EditCase{"BackspaceAsCtrlH", {"ABCD", "\x08", "X"}, "ABCX"},
        EditCase{"DeleteUnderTheCursor", {"ABC", keys::kLeft, keys::kLeft, keys::kDelete}, "AC"},
        EditCase{"EndAfterHome", {"ABC", keys::kHome, keys::kEnd, "D"}, "ABCD"},
        // Sequences other terminals send for the same keys.
        EditCase{"HomeAsTmuxSends", {"ABC", "\x1b[1~", "X"}, "XBC"},
        EditCase{"EndAsRxvtSends", {"ABC", keys::kHome, "\x1b[8~", "D"}, "ABCD"},
        EditCase{"CursorKeysInApplicationMode", {"ABC", "\x1bOD", "\x1bOD", "X"}, "AXC"},
        EditCase{"CtrlLeftAsRxvtSends", {"ABC DEF", "\x1bOd", "X"}, "ABC XEF"},
        // UTF-8 input becomes the code page's character and shows as its glyph.
        EditCase{"AccentedLetter", {"CAF\xC3\xA9"}, "CAF\xC3\xA9"},
        EditCase{"BoxDrawing", {"\xE2\x95\x94\xE2\x95\x90"}, "\xE2\x95\x94\xE2\x95\x90"}),
    test::CaseName{});

TEST_F(FrameTest, KeysWithoutARoleBeepAndLeaveNoTrace) {
  auto term = StartAtEntry();
  const int before = term->bells();
  // Up has no role; a sequence no terminfo names (a CSI-u Ctrl+A) must not
  // arrive as its characters; a character outside the code page is refused.
  term->Type("AB");
  term->Type(keys::kUp);
  term->Type("\x1b[97;5u");
  term->Type("\xE2\x82\xAC");  // euro sign
  term->Type("C");
  ASSERT_TRUE(term->WaitForText(kEntryRow, kEntryColumn, "ABC ")) << term->Dump();
  EXPECT_TRUE(term->WaitFor([&] { return term->bells() - before == 3; })) << term->bells() - before;
}

TEST_F(FrameTest, AltWithALetterBeepsAndKeepsTheLine) {
  auto term = StartAtEntry();
  const int before = term->bells();
  term->Type("ABC");
  term->Type("\x1bx");
  term->Type("D");
  ASSERT_TRUE(term->WaitForText(kEntryRow, kEntryColumn, "ABCD ")) << term->Dump();
  EXPECT_TRUE(term->WaitFor([&] { return term->bells() - before == 1; })) << term->bells() - before;
}

// A terminal's string sequences (a title report, a device control string)
// are taken whole: none of their text lands in the entry.
TEST_F(FrameTest, StringSequencesLeaveNoTextInTheEntry) {
  auto term = StartAtEntry();
  term->Type("A");
  term->Type("\x1b]0;title\x07");
  term->Type("B");
  term->Type("\x1bPq#0;2;0;0;0\x1b\\");
  term->Type("C");
  term->Type("\x1b]11;rgb:0000/0000/0000\x1b\\");
  term->Type("D");
  ASSERT_TRUE(term->WaitForText(kEntryRow, kEntryColumn, "ABCD ")) << term->Dump();
  term->Settle();
  EXPECT_EQ(term->Text(kEntryRow, kEntryColumn, 20), "ABCD" + std::string(16, ' ')) << term->Dump();
}

TEST_F(FrameTest, FunctionKeysAreIgnoredWithoutABeep) {
  auto term = StartAtEntry();
  const int before = term->bells();
  term->Type("A");
  term->Type(keys::kF1);
  term->Type("\x1b[15~");  // F5
  term->Type("B");
  ASSERT_TRUE(term->WaitForText(kEntryRow, kEntryColumn, "AB ")) << term->Dump();
  term->Settle();
  EXPECT_EQ(term->bells(), before);
}

TEST_F(FrameTest, EscapeActsAtOnce) {
  auto term = StartAtEntry();
  term->Type("ABC");
  ASSERT_TRUE(term->WaitForText(kEntryRow, kEntryColumn, "ABC")) << term->Dump();
  const auto typed = PtyScreen::Clock::now();
  term->Type(keys::kEscape);
  ASSERT_TRUE(term->WaitForText(kEntryRow, kEntryColumn, "   ")) << term->Dump();
  EXPECT_LT(PtyScreen::Clock::now() - typed, 300ms);
}

TEST_F(FrameTest, CtrlCInTheEntryPrintsBreakAndEnds) {
  auto term = StartAtEntry();
  term->Type("AB");
  ASSERT_TRUE(term->WaitForText(kEntryRow, kEntryColumn, "AB")) << term->Dump();
  term->Type(keys::kCtrlC);
  const auto status = term->WaitExit();
  ASSERT_TRUE(status.has_value()) << term->Dump();
  ASSERT_TRUE(WIFEXITED(*status));
  // The screen scrolled one row for the prompt (25-row terminal); no exit screen.
  EXPECT_EQ(term->Text(kEntryRow - 1, kEntryColumn, 9), "AB*Break*") << term->Dump();
  EXPECT_EQ(term->Dump().find("Thank you for using"), std::string::npos) << term->Dump();
}

TEST_F(FrameTest, InterruptSignalInTheEntryActsAsCtrlBreak) {
  auto term = StartAtEntry();
  term->Signal(SIGINT);
  const auto status = term->WaitExit();
  ASSERT_TRUE(status.has_value()) << term->Dump();
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_NE(term->Row(kEntryRow - 1).find("*Break*"), std::string::npos) << term->Dump();
}

TEST_F(FrameTest, TerminationSignalRestoresTheTerminalAndEndsByTheSignal) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    auto term = StartAtEntry();
    term->Type("AB");
    ASSERT_TRUE(term->WaitForText(kEntryRow, kEntryColumn, "AB")) << term->Dump();
    EXPECT_FALSE(term->LineMode());
    term->Signal(sig);
    const auto status = term->WaitExit();
    ASSERT_TRUE(status.has_value()) << term->Dump();
    ASSERT_TRUE(WIFSIGNALED(*status)) << "signal " << sig;
    EXPECT_EQ(WTERMSIG(*status), sig);
    // Restored: the last screen is still there, the cursor on a fresh line.
    EXPECT_EQ(term->Text(kEntryRow - 1, kEntryColumn, 2), "AB") << term->Dump();
    EXPECT_EQ(term->Cursor(), std::make_pair(25, 1)) << term->Dump();
    EXPECT_TRUE(term->LineMode());
  }
}

// The paragraphs of the notice shown instead of the screen, from row 1: the
// advice on more room is the plain one unless `advice` says otherwise.
constexpr const char* kPlainAdvice = "Make the window larger.";

std::vector<std::string> NoticeLines(int rows, int columns, const std::vector<std::string>& advice) {
  std::vector<std::string> lines = {
      "Tarnwell needs a terminal of at least 80 columns by 25 rows.",
      "This one has " + std::to_string(columns) + " columns by " + std::to_string(rows) + " rows."};
  lines.insert(lines.end(), advice.begin(), advice.end());
  lines.emplace_back("Ctrl+C ends the program.");
  return lines;
}

// Whether the screen shows the notice whole and nothing else: its paragraphs
// from row 1, each on rows of its own, wrapped at blanks where the terminal
// is too narrow (a line longer than the row would lose its end).
bool ShowsNotice(PtyScreen& term, const std::vector<std::string>& advice = {kPlainAdvice}) {
  std::string expected;
  for (const std::string& line : NoticeLines(term.rows(), term.columns(), advice)) {
    expected += line + "|";
  }
  std::string shown;
  std::string paragraph;
  for (int row = 1; row <= term.rows(); ++row) {
    std::string text = term.Row(row);
    text.erase(text.find_last_not_of(' ') + 1);
    if (text.empty()) break;
    paragraph += (paragraph.empty() ? "" : " ") + text;
    if (paragraph.ends_with('.') || paragraph.ends_with(')')) {
      shown += paragraph + "|";
      paragraph.clear();
    }
  }
  return shown + paragraph == expected;
}

constexpr const char* kGrowTo80x25 = "\x1b[8;25;80t";

TEST_F(FrameTest, TooSmallTerminalShowsANoticeUntilItIsLargeEnough) {
  auto term = StartAtEntry();
  term->Type("AB");
  ASSERT_TRUE(term->WaitForText(kEntryRow, kEntryColumn, "AB")) << term->Dump();
  EXPECT_EQ(term->output().find("\x1b[8;"), std::string::npos) << "a large enough terminal is asked nothing";
  term->Resize(24, 80);
  // Asked to grow after the resize; this terminal does not.
  EXPECT_TRUE(term->WaitForOutput(kGrowTo80x25));
  ASSERT_TRUE(term->WaitFor([&] { return ShowsNotice(*term); })) << term->Dump();
  // Keys typed at the notice beep and never reach the hidden entry.
  const int before = term->bells();
  term->Type("q");
  EXPECT_TRUE(term->WaitFor([&] { return term->bells() == before + 1; })) << term->bells() - before;
  // Each resize that is still too small shows the notice whole again, its
  // lines within the new width.
  for (const auto& [rows, columns] : {std::pair{20, 70}, std::pair{12, 40}, std::pair{24, 79}}) {
    term->Resize(rows, columns);
    EXPECT_TRUE(term->WaitFor([&] { return ShowsNotice(*term); })) << rows << "x" << columns << "\n"
                                                                   << term->Dump();
  }
  term->Resize(25, 80);
  ASSERT_TRUE(term->WaitForText(2, kTitleColumn, kTitle)) << term->Dump();
  EXPECT_TRUE(term->WaitForText(kEntryRow, kEntryColumn, "AB ")) << term->Dump();
  EXPECT_TRUE(term->WaitForText(25, kQuitHintColumn, kQuitHint)) << term->Dump();
  // Typing goes on where it was.
  term->Type("C");
  EXPECT_TRUE(term->WaitForText(kEntryRow, kEntryColumn, "ABC ")) << term->Dump();
}

// Most terminals open at 80x24. Asked to grow, one that does shows the first
// screen exactly as a terminal of 80x25 from the start shows it.
TEST_F(FrameTest, ATerminalThatGrowsWhenAskedGetsTheFirstScreenExactly) {
  auto reference = StartAtEntry();
  auto term = Start({.rows = 24});
  ASSERT_TRUE(term->WaitForOutput(kGrowTo80x25)) << term->Dump();
  // Nothing is drawn before the request.
  const std::string before = term->output().substr(0, term->output().find(kGrowTo80x25));
  EXPECT_EQ(before.find("Tarnwell"), std::string::npos);
  term->Resize(25, 80);
  ASSERT_TRUE(term->WaitFor([&] {
    return term->Row(25) == reference->Row(25) && term->Cursor() == std::make_pair(kEntryRow, kEntryColumn);
  })) << term->Dump();
  term->Settle();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(term->Row(row), reference->Row(row)) << "row " << row << "\n" << term->Dump();
    for (int column = 1; column <= 80; ++column) {
      if (term->Foreground(row, column) != reference->Foreground(row, column) ||
          term->Background(row, column) != reference->Background(row, column)) {
        ADD_FAILURE() << "colours differ at " << row << "," << column;
        break;
      }
    }
  }
  // Typing works at once.
  term->Type("AB");
  EXPECT_TRUE(term->WaitForText(kEntryRow, kEntryColumn, "AB ")) << term->Dump();
}

// A terminal that does not grow (tmux, screen, the console) shows the notice;
// keys there beep and do nothing, Enter included, and Ctrl+C ends the
// program as in an entry.
TEST_F(FrameTest, ATerminalThatDoesNotGrowShowsTheNoticeWhereOnlyCtrlCActs) {
  auto term = Start({.rows = 24});
  ASSERT_TRUE(term->WaitForOutput(kGrowTo80x25)) << term->Dump();
  ASSERT_TRUE(term->WaitFor([&] { return ShowsNotice(*term); })) << term->Dump();
  const int before = term->bells();
  term->Type("q");
  term->Type(keys::kEnter);
  term->Type(keys::kUp);
  EXPECT_TRUE(term->WaitFor([&] { return term->bells() == before + 3; })) << term->bells() - before;
  EXPECT_FALSE(term->WaitExit(300ms).has_value()) << "a key at the notice ended the program";
  EXPECT_TRUE(ShowsNotice(*term)) << term->Dump();
  term->Type(keys::kCtrlC);
  const auto status = term->WaitExit();
  ASSERT_TRUE(status.has_value()) << term->Dump();
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 130);
  EXPECT_TRUE(term->LineMode());
  EXPECT_EQ(term->Dump().find("Thank you for using"), std::string::npos) << term->Dump();
}

// The advice on more room is for where the program runs, told by the
// variables that tmux, screen and xterm set; tmux, inside an xterm, wins.
struct HostCase {
  const char* name;
  std::vector<std::string> env;
  std::vector<std::string> advice;
};

void PrintTo(const HostCase& c, std::ostream* out) { *out << c.name; }

class NoticeHostTest : public FrameTest, public ::testing::WithParamInterface<HostCase> {};

TEST_P(NoticeHostTest, SaysHowToGetMoreRoomThere) {
  auto term = Start({.env = GetParam().env, .rows = 24, .columns = 60});
  EXPECT_TRUE(term->WaitFor([&] { return ShowsNotice(*term, GetParam().advice); })) << term->Dump();
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, NoticeHostTest,
    ::testing::Values(
        HostCase{"Tmux",
                 {"TMUX=/tmp/tmux-0/default,1234,0", "XTERM_VERSION=XTerm(379)"},
                 {"In tmux: make the pane larger or the status line off (tmux set status off)."}},
        HostCase{
            "Screen", {"STY=1234.pts-0.host"}, {"In screen: make the terminal that screen runs in larger."}},
        HostCase{"Xterm",
                 {"XTERM_VERSION=XTerm(379)"},
                 {"This xterm does not grow when asked: drag the window larger.",
                  "Or start it with -geometry 80x25, or with -xrm 'XTerm*allowWindowOps: true'."}},
        HostCase{"Plain", {}, {kPlainAdvice}}),
    test::CaseName{});

// The request only ever grows a terminal: a dimension already large enough
// is asked to stay, and a terminal large enough is asked nothing.
struct SizeCase {
  const char* name;
  int rows;
  int columns;
  const char* request;  // nothing when none is to be sent
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class StartSizeTest : public FrameTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(StartSizeTest, AsksToGrowOnlyWhatIsTooSmall) {
  const SizeCase& c = GetParam();
  auto term = Start({.rows = c.rows, .columns = c.columns});
  if (c.request != nullptr) {
    ASSERT_TRUE(term->WaitForOutput(c.request)) << term->Dump();
    ASSERT_TRUE(term->WaitFor([&] { return ShowsNotice(*term); })) << term->Dump();
  } else {
    ASSERT_TRUE(term->WaitForText(2, kTitleColumn, kTitle)) << term->Dump();
    term->Settle();
  }
  std::size_t requests = 0;
  for (std::size_t at = 0; (at = term->output().find("\x1b[8;", at)) != std::string::npos; ++at) ++requests;
  EXPECT_EQ(requests, c.request != nullptr ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StartSizeTest,
                         ::testing::Values(SizeCase{"ShortAndWide", 24, 100, "\x1b[8;25;100t"},
                                           SizeCase{"TallAndNarrow", 30, 70, "\x1b[8;30;80t"},
                                           SizeCase{"Small", 10, 40, "\x1b[8;25;80t"},
                                           SizeCase{"Exact", 25, 80, nullptr},
                                           SizeCase{"Larger", 30, 100, nullptr}),
                         test::CaseName{});

// Other terminal types describe fewer keys or none of the Ctrl forms, and
// switch screens differently; the keys must still work and the last screen
// must still stay.
class TerminalTypeTest : public FrameTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TerminalTypeTest, EditingKeysWorkAndTheExitScreenStays) {
  auto started = Start({.term = GetParam()});
  PtyScreen& term = *started;
  ASSERT_TRUE(term.WaitForText(2, kTitleColumn, kTitle)) << term.Dump();
  ASSERT_TRUE(term.WaitFor([&] { return term.Cursor() == std::make_pair(kEntryRow, kEntryColumn); }))
      << term.Dump();
  for (const std::string_view key :
       {std::string_view("ABC DEF"), keys::kCtrlLeft, std::string_view("X"), keys::kHome,
        std::string_view("Y"), keys::kEnd, keys::kLeft, keys::kDelete}) {
    term.Type(key);
  }
  ASSERT_TRUE(term.WaitForText(kEntryRow, kEntryColumn, "YBC XE ")) << term.Dump();
  term.Type(keys::kEscape);
  ASSERT_TRUE(term.WaitForText(kEntryRow, kEntryColumn, "       ")) << term.Dump();
  term.Type(keys::kEnter);
  const auto status = term.WaitExit();
  ASSERT_TRUE(status.has_value() && WIFEXITED(*status)) << term.Dump();
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(term.Text(1, kThanksColumn, 19), "Thank you for using") << term.Dump();
  EXPECT_EQ(term.Text(24, kQuitHintColumn, 36), kQuitHint) << term.Dump();
  EXPECT_EQ(term.Cursor(), std::make_pair(25, 1)) << term.Dump();
}

INSTANTIATE_TEST_SUITE_P(Types, TerminalTypeTest,
                         ::testing::Values("xterm", "screen", "tmux-256color", "linux", "rxvt", "vt220"),
                         [](const ::testing::TestParamInfo<const char*>& tested) {
                           std::string name = tested.param;
                           std::erase(name, '-');
                           return name;
                         });

TEST_F(FrameTest, EightColourTerminalShowsBrightAsBold) {
  auto started = Start({.term = "linux"});
  PtyScreen& term = *started;
  ASSERT_TRUE(term.WaitForText(2, kTitleColumn, kTitle)) << term.Dump();
  EXPECT_EQ(term.Foreground(2, kTitleColumn), 3);  // yellow
  EXPECT_TRUE(term.Bold(2, kTitleColumn));
  EXPECT_EQ(term.Background(2, kTitleColumn), kBlue);
}

TEST_F(FrameTest, PlainCLocaleStillShowsGlyphs) {
  auto term = Start({.env = {"LC_ALL=", "LANG="}});
  ASSERT_TRUE(term->WaitForText(25, kQuitHintColumn, kQuitHint)) << term->Dump();
  term->Type("\xC3\xA9");
  EXPECT_TRUE(term->WaitForText(kEntryRow, kEntryColumn, "\xC3\xA9")) << term->Dump();
}

}  // namespace
}  // namespace tarnwell::e2e
