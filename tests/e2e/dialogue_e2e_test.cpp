// The file dialogue of the whole program, from the first screen to the
// search menu, with the files as they lie on disk (lower-case names).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/case_name.h"

namespace tarnwell::e2e {
namespace {

class DialogueTest : public ProgramTest {
 protected:
  void SetUp() override { Write("list.txt", AllSamples()); }
};

TEST_F(DialogueTest, LowerCaseFilesAreFoundAndResultsAppendedToAnExistingOutput) {
  Write("results.txt", "EARLIER RESULT\r\n");
  auto term = Start();
  AwaitFirstScreen(*term);
  // No preset files: nothing listed.
  EXPECT_EQ(term->Row(6), BlankRow()) << term->Dump();

  EnterListFile(*term, "list.txt");
  EXPECT_EQ(term->Row(12), RowWith("LIST.TXT", kEntryColumn)) << term->Dump();

  term->Type("results.txt");
  term->Type(keys::kEnter);
  ASSERT_TRUE(term->WaitFor([&] {
    return term->Row(25) == CentredRow("RESULTS.TXT already exists <O>verwrite <A>ppend <N>ew name Q>uit ?");
  })) << term->Dump();
  EXPECT_EQ(term->Row(15), RowWith("RESULTS.TXT", kEntryColumn));
  term->Type("a");
  AwaitRemainingQuestion(*term);

  term->Type("y");
  ASSERT_TRUE(term->WaitFor([&] { return term->Row(18) == CentredRow(kRemainingPrompt); })) << term->Dump();
  EXPECT_TRUE(WaitCursor(*term, 20, kEntryColumn)) << term->Dump();
  EXPECT_EQ(term->Row(25), BlankRow()) << term->Dump();
  term->Type("rest.txt");
  term->Type(keys::kEnter);
  AwaitConfirmation(*term);

  // The confirmation screen shows the three choices.
  EXPECT_EQ(term->Row(2), CentredRow(kTitle));
  EXPECT_EQ(term->Row(11), CentredRow(kListPrompt));
  EXPECT_EQ(term->Row(12), RowWith("LIST.TXT", kEntryColumn));
  EXPECT_EQ(term->Row(14), CentredRow(kOutputPrompt));
  EXPECT_EQ(term->Row(15), RowWith("RESULTS.TXT", kEntryColumn));
  EXPECT_EQ(term->Row(18), CentredRow(kRemainingPrompt));
  EXPECT_EQ(term->Row(20), RowWith("REST.TXT", kEntryColumn));
  for (int row = 6; row <= 10; ++row) EXPECT_EQ(term->Row(row), BlankRow()) << "row " << row;

  Confirm(*term);
  Search(*term, "s", "ZZ");
  // The existing lower-case file took the results after its old content; the
  // new file has the name as typed, in upper case.
  EXPECT_EQ(Read("results.txt"), "EARLIER RESULT\r\n" + SampleText({1, 3}));
  EXPECT_FALSE(Exists("RESULTS.TXT"));
  EXPECT_EQ(Read("REST.TXT"), SampleText({2, 4, 5}));
  EXPECT_EQ(Read("list.txt"), AllSamples());

  term->Type("q");
  ASSERT_TRUE(EndedNormally(*term));
  ExpectExitScreen(*term, CentredRow(kAnotherQuit));
}

TEST_F(DialogueTest, PresetPicksByNumberAndNoAtTheConfirmationRunsTheDialogueAgain) {
  Write("infile.trn", "other.txt\r\nlist.txt\r\n");
  Write("outfile.trn", "first.txt\r\n");
  auto term = Start();
  AwaitFirstScreen(*term);
  EXPECT_EQ(term->Row(6), RowWith("[1] OTHER.TXT [2] LIST.TXT")) << term->Dump();

  // The entry shows the picked preset in place of its number.
  EnterListFile(*term, "2");
  EXPECT_EQ(term->Row(12), RowWith("LIST.TXT", kEntryColumn)) << term->Dump();
  EXPECT_EQ(term->Row(6), RowWith("[1] FIRST.TXT")) << term->Dump();
  EnterNewOutputFile(*term, "1");
  EXPECT_EQ(term->Row(15), RowWith("FIRST.TXT", kEntryColumn)) << term->Dump();
  ChooseRemainingFile(*term, "unused.txt");

  term->Type("n");
  AwaitFirstScreen(*term);
  EXPECT_EQ(term->Row(6), RowWith("[1] OTHER.TXT [2] LIST.TXT")) << term->Dump();
  for (const int row : {12, 14, 15, 18, 20}) EXPECT_EQ(term->Row(row), BlankRow()) << "row " << row;

  // The second run names other files; those of the first run stay unused.
  EnterListFile(*term, "list.txt");
  EnterNewOutputFile(*term, "");
  EXPECT_EQ(term->Row(15), RowWith("Screen only", kEntryColumn)) << term->Dump();
  ChooseRemainingFile(*term, "");
  EXPECT_EQ(term->Row(18), CentredRow(kRemainingQuestion));
  Confirm(*term);
  Search(*term, "z", "99501");
  EXPECT_EQ(term->Row(23), RowWith(SampleLines()[0])) << term->Dump();
  EXPECT_FALSE(Exists("FIRST.TXT"));
  EXPECT_FALSE(Exists("UNUSED.TXT"));

  term->Type("x");  // any key but A ends the program
  ASSERT_TRUE(EndedNormally(*term));
  ExpectExitScreen(*term, CentredRow(kAnotherQuit));
}

// Q at a question of the dialogue: the exit screen and a normal end. The
// status row keeps the question, except the remaining file's overwrite
// question, which is cleared as soon as its key is read.
struct QuitCase {
  const char* name;
  std::vector<std::string> typed;  // the keys before the question
  std::string question;            // what row 25 shows when Q is pressed
  bool questionStays = true;       // whether the exit screen keeps it
};

// Test names carry the case; gtest prints it in place of the bytes.
void PrintTo(const QuitCase& c, std::ostream* out) { *out << c.name; }

class QuitAtQuestionTest : public DialogueTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitAtQuestionTest, EndsWithTheExitScreen) {
  const QuitCase& c = GetParam();
  Write("taken.txt", "TAKEN\r\n");
  auto term = Start();
  AwaitFirstScreen(*term);
  // Typed ahead: the program takes the keys in order as it comes to them.
  for (const std::string& keysTyped : c.typed) term->Type(keysTyped);
  ASSERT_TRUE(term->WaitFor([&] { return term->Row(25) == CentredRow(c.question); })) << term->Dump();
  term->Type("Q");
  ASSERT_TRUE(EndedNormally(*term));
  ExpectExitScreen(*term, c.questionStays ? CentredRow(c.question) : BlankRow());
  EXPECT_EQ(Read("taken.txt"), "TAKEN\r\n");
  EXPECT_FALSE(Exists("NEW.TXT"));
}

INSTANTIATE_TEST_SUITE_P(
    Questions, QuitAtQuestionTest,
    ::testing::Values(
        QuitCase{"ListFileNotFound", {"missing.txt\r"}, "MISSING.TXT Does not exist, try <A>gain <Q>uit ?"},
        QuitCase{"OutputOverwrite",
                 {"list.txt\r", "taken.txt\r"},
                 "TAKEN.TXT already exists <O>verwrite <A>ppend <N>ew name Q>uit ?"},
        QuitCase{"RemainingWanted", {"list.txt\r", "new.txt\r"}, std::string(kYesNoQuit)},
        QuitCase{"RemainingOverwrite",
                 {"list.txt\r", "\r", "y", "taken.txt\r"},
                 "TAKEN.TXT already exists <O>verwrite <N>ew name Q>uit ?",
                 false},
        QuitCase{"Confirmation", {"list.txt\r", "new.txt\r", "n"}, std::string(kConfirmQuestion)}),
    test::CaseName{});

}  // namespace
}  // namespace tarnwell::e2e
