/*
 * Exercises the numbered lists of preset file names: a text file is read into at most nine entries
 * in capitals, the entries are printed from row 6, and a typed digit is exchanged for the entry of
 * that number. Loading also hands back the name of the file it tried, whether the load succeeds,
 * finds nothing or throws. The loading tests work on real files in a TempTree, the display tests
 * on a bare Screen.
 */
#include "files/preset_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_error.h"
#include "core/screen.h"
#include "support/temp_tree.h"

namespace tarnwell {
namespace {

using test::TempTree;
using Entries = std::vector<std::string>;

// The whole line is compared with a single blank, byte by byte. "\x1f" followed by A fails on its
// first byte although it is longer, two blanks pass because they are longer, and "\x80" passes
// only if bytes compare as unsigned.
TEST(IsHistoryEntry, GreaterThanOneBlankBytewise) {
  struct Case {
    std::string line;
    bool entry;
  };
  const Case cases[] = {
      {"", false},
      {" ", false},
      {"\t", false},
      {"\tLIST.TXT", false},
      {"\x1f"
       "A",
       false},
      {std::string("\0A", 2), false},
      {"  ", true},
      {" LIST.TXT", true},
      {"!", true},
      {"LIST.TXT", true},
      {"\x80", true},
      {"\xff", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsHistoryEntry(c.line), c.entry) << '"' << c.line << '"';
}

TEST(LoadHistory, SkipsUnusableLinesAndFoldsEntriesWithEveryLineEnd) {
  for (const std::string end : {"\r\n", "\r", "\n"}) {
    TempTree tree;
    // Five lines go in and two come out: the empty line, the single blank and the line starting
    // with a tab are dropped.
    tree.File("INFILE.TRN",
              "c:\\bbs\\list.txt" + end + end + " " + end + "\tskipped" + end + "second.lst" + end);
    std::string lastFileOpened = "before";
    const HistoryList list = LoadHistory("INFILE.TRN", lastFileOpened);
    EXPECT_EQ(list.entries, (Entries{"C:\\BBS\\LIST.TXT", "SECOND.LST"}))
        << "line end " << static_cast<int>(end.back());
    EXPECT_EQ(list.n(), 2);
    EXPECT_EQ(lastFileOpened, "INFILE.TRN");
  }
}

TEST(LoadHistory, EntriesKeepTheirBlanksAndLoseNulBytes) {
  TempTree tree;
  // The explicit length carries the text past its embedded NUL. The visible text has 40 bytes; the
  // 41st is the literal's own terminator, so the unended last line holds a NUL that has to vanish
  // too.
  tree.File("OUTFILE.TRN", std::string(" lead.txt\r\ntrail.txt  \r\nn\0ul.txt\r\nno end", 41));
  std::string lastFileOpened;
  EXPECT_EQ(LoadHistory("OUTFILE.TRN", lastFileOpened).entries,
            (Entries{" LEAD.TXT", "TRAIL.TXT  ", "NUL.TXT", "NO END"}));
}

TEST(LoadHistory, AtMostNineEntriesSkippedLinesNotCounted) {
  TempTree tree;
  std::string text = "\r\n \r\n";
  // Counting lines instead of entries would stop at F4, the ninth line of this text.
  for (int i = 1; i <= 12; ++i) text += "f" + std::to_string(i) + "\r\n\r\n";
  tree.File("INFILE.TRN", text);
  std::string lastFileOpened;
  const HistoryList list = LoadHistory("INFILE.TRN", lastFileOpened);
  EXPECT_EQ(list.entries, (Entries{"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9"}));
}

TEST(LoadHistory, MissingOrNotAFileGivesAnEmptyList) {
  TempTree tree;
  tree.Dir("OUTFILE.TRN");
  // A dangling link and a directory both count as a missing file here, not as a read error.
  tree.Link("nowhere", "ERROR.TRN");
  for (const char* name : {"INFILE.TRN", "OUTFILE.TRN", "ERROR.TRN"}) {
    std::string lastFileOpened;
    EXPECT_EQ(LoadHistory(name, lastFileOpened).n(), 0) << name;
    EXPECT_EQ(lastFileOpened, name);
  }
}

TEST(LoadHistory, FoundWhateverTheLetterCaseOnDisk) {
  TempTree tree;
  tree.File("infile.trn", "list.txt");
  std::string lastFileOpened;
  EXPECT_EQ(LoadHistory("INFILE.TRN", lastFileOpened).entries, Entries{"LIST.TXT"});
}

TEST(LoadHistory, PresentButUnreadableIsARunError) {
  TempTree tree;
  // A regular file as far as stat can tell, whose first read fails: the
  // memory of this process at address 0.
  tree.Link("/proc/self/mem", "INFILE.TRN");
  std::string lastFileOpened;
  EXPECT_THROW(LoadHistory("INFILE.TRN", lastFileOpened), RunError);
  // The name has to be stored before the read starts, or the exception would leave the old value
  // in place.
  EXPECT_EQ(lastFileOpened, "INFILE.TRN");
}

HistoryList ListOf(Entries entries) { return HistoryList{std::move(entries)}; }

TEST(ShowHistory, NumberedEntriesInPrintZonesFromRowSix) {
  Screen screen;
  // Print zones are 14 columns wide and start at columns 1, 15, 29, 43 and 57, so five short
  // entries fill a row and the sixth opens row 7.
  ShowHistory(screen,
              ListOf({"A.TXT", " LEAD", "C.TXT", "D.TXT", "E.TXT", "F.TXT", "G.TXT", "H.TXT", "I.TXT"}));
  EXPECT_EQ(screen.RowText(6), std::string("[1] A.TXT     [2]  LEAD     [3] C.TXT     [4] D.TXT     "
                                           "[5] E.TXT") +
                                   std::string(15, ' '));
  EXPECT_EQ(screen.RowText(7).substr(0, 56), "[6] F.TXT     [7] G.TXT     [8] H.TXT     [9] I.TXT     ");
  EXPECT_EQ(screen.RowText(8), std::string(80, ' '));
}

TEST(ShowHistory, NameThatDoesNotFitStartsTheNextRow) {
  Screen screen;
  const std::string longName(30, 'N');
  // Four short entries use columns 1 to 56. The fifth number stands at column 57, and its
  // 30-character name would run from 61 to 90, past column 80. Number and name are separate
  // pieces, so the number stays and the name moves down whole.
  ShowHistory(screen, ListOf({"A", "B", "C", "D", longName}));
  EXPECT_EQ(screen.RowText(6).substr(56), "[5] " + std::string(20, ' '));
  EXPECT_EQ(screen.RowText(7).substr(0, 30), longName);
  // 34 characters take three zones: the cursor waits at column 43 of row 7.
  EXPECT_EQ(screen.cursorRow(), 7);
  EXPECT_EQ(screen.cursorColumn(), 43);
}

TEST(ShowHistory, EmptyListPrintsNothing) {
  Screen screen;
  // The cursor is parked elsewhere first, so the checks show that it moves to row 6 even for an
  // empty list.
  screen.MoveCursor(20, 30);
  ShowHistory(screen, HistoryList{});
  EXPECT_EQ(screen.cursorRow(), 6);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.RowText(6), std::string(80, ' '));
}

TEST(PickFromHistory, OnlyASingleDigitOneToNPicks) {
  // The lower-case entry shows that a picked name is folded to capitals, whatever the list holds.
  const HistoryList three = ListOf({"ONE.TXT", "two.txt", "THREE.TXT"});
  struct Case {
    const char* typed;
    const char* result;
  };
  const Case cases[] = {
      {"1", "ONE.TXT"}, {"2", "TWO.TXT"}, {"3", "THREE.TXT"}, {"4", "4"}, {"0", "0"},   {"9", "9"},
      {"A", "A"},       {"03", "03"},     {"12", "12"},       {"", ""},   {"3 ", "3 "},
  };
  for (const Case& c : cases) EXPECT_EQ(PickFromHistory(c.typed, three), c.result) << c.typed;
  // With no entries no digit is in range, so the typed text comes back as the name.
  EXPECT_EQ(PickFromHistory("1", HistoryList{}), "1");
}

}  // namespace
}  // namespace tarnwell
