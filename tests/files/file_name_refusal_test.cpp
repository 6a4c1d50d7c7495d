// The refusals that the output and remaining-records steps share: a name
// that reaches a file to keep clear of, by its bare name in any directory,
// through a link or another spelling, or a terminal, is refused with a beep
// and the entry is asked again.
#include <gtest/gtest.h>

#include <string>

#include "core/ascii_fold.h"
#include "files/dialogue_fixture.h"

namespace tarnwell::test {
namespace {

enum class FileStep { Output, Remaining };

struct RefusalCase {
  const char* name;
  FileStep step;
  std::string typed;  // "{tty}" stands for the pseudo-terminal's path, "{TTY}" for it in capitals
};
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// The list file LIST.TXT and the existing output file OUT.TXT are chosen;
// other names for both lie around.
class FileNameRefusalTest : public DialogueTest, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  void SetUp() override {
    tree.File("list.txt");
    tree.File("out.txt");
    tree.File("old/LIST.txt");
    tree.File("old/Out.Txt");
    tree.Dir("links");
    tree.Link("../list.txt", "links/soft.txt");
    tree.HardLink("list.txt", "links/hard.txt");
    tree.Link("../list.txt", "links/.shadow");
    tree.HardLink("out.txt", "links/to-out");
    tree.Link(terminal.path(), "console-link");
    ASSERT_EQ(StartUp(program), Step::SelectInputFile);
    state().inputFileName = "LIST.TXT";
  }

  std::string Typed() const {
    std::string typed = GetParam().typed;
    if (typed == "{tty}") return terminal.path();
    if (typed == "{TTY}") return FoldUpper(terminal.path());
    return typed;
  }

  const PseudoTerminal terminal;
};

TEST_P(FileNameRefusalTest, BeepsAndAsksAgain) {
  const bool output = GetParam().step == FileStep::Output;
  std::string statusRow;
  if (output) {
    ASSERT_EQ(SelectOutputFile(program), Step::EnterOutputName);
    statusRow = Row(25);
  } else {
    state().outputFileName = "OUT.TXT";
  }
  ExpectNameRefused(Typed(), output ? Step::EnterOutputName : Step::EnterRemainingName, output ? 15 : 20);
  // No message: rows 23 and 25 keep what they showed.
  EXPECT_EQ(Row(23), kBlankRow);
  if (output) {
    EXPECT_EQ(Row(25), statusRow);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, FileNameRefusalTest,
    ::testing::Values(
        RefusalCase{"OutputIsTheList", FileStep::Output, "list.txt"},
        RefusalCase{"OutputHasTheListsBareNameElsewhere", FileStep::Output, "old\\list.txt"},
        RefusalCase{"OutputHasTheListsBareNameWithSlashes", FileStep::Output, "old/list.txt"},
        RefusalCase{"OutputIsTheListSpelledAnotherWay", FileStep::Output, "./LIST.TXT"},
        RefusalCase{"OutputIsALinkToTheList", FileStep::Output, "links/soft.txt"},
        RefusalCase{"OutputIsAHardLinkToTheList", FileStep::Output, "LINKS\\HARD.TXT"},
        RefusalCase{"OutputIsADotLinkToTheList", FileStep::Output, "links/.shadow"},
        RefusalCase{"OutputIsATerminal", FileStep::Output, "{tty}"},
        RefusalCase{"OutputIsATerminalInCapitals", FileStep::Output, "{TTY}"},
        RefusalCase{"OutputIsALinkToATerminal", FileStep::Output, "console-link"},
        RefusalCase{"RemainingIsTheList", FileStep::Remaining, "list.txt"},
        RefusalCase{"RemainingHasTheListsBareNameElsewhere", FileStep::Remaining, "old\\list.txt"},
        RefusalCase{"RemainingIsALinkToTheList", FileStep::Remaining, "links/soft.txt"},
        RefusalCase{"RemainingHasTheOutputsBareNameElsewhere", FileStep::Remaining, "old/out.txt"},
        RefusalCase{"RemainingWildcardFindsTheOutput", FileStep::Remaining, "out.*"},
        RefusalCase{"RemainingIsAHardLinkToTheOutput", FileStep::Remaining, "links\\to-out"},
        RefusalCase{"RemainingIsATerminal", FileStep::Remaining, "{tty}"},
        RefusalCase{"RemainingIsALinkToATerminal", FileStep::Remaining, "CONSOLE-LINK"}),
    [](const ::testing::TestParamInfo<RefusalCase>& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace tarnwell::test
