#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/program_steps.h"
#include "app/step_loop.h"
#include "files/file_dialogue.h"
#include "frame/program.h"
#include "frame/title_screen.h"
#include "io/unique_fd.h"
#include "support/centered_row.h"
#include "support/scripted_terminal.h"
#include "support/temp_tree.h"

namespace tarnwell::test {

inline constexpr const char* kDedication = "For the operators who keep the routes open";

// A row holding `text` from column 20, as a file-name entry shows it.
inline std::string FromColumn20(std::string_view text) {
  std::string row(19, ' ');
  row += text;
  row.resize(Screen::kColumns, ' ');
  return row;
}

inline const std::string kBlankRow(Screen::kColumns, ' ');

// A pseudo-terminal for the test's life: a terminal device that a typed name
// can reach (the test itself may have no terminal).
class PseudoTerminal {
 public:
  PseudoTerminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (!master_.valid() || ::grantpt(master_.get()) != 0 || ::unlockpt(master_.get()) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    path_ = ::ptsname(master_.get());
  }
  // /dev/pts/N
  const std::string& path() const { return path_; }

 private:
  UniqueFd master_;
  std::string path_;
};

// The dialogue on a scripted console, in a fresh current directory.
class DialogueTest : public ::testing::Test {
 protected:
  // Runs the dialogue steps from `from` until one of them hands over to the
  // search menu or the exit, which is returned (and not run, so the screen
  // stays as the dialogue left it). Nothing when the script ran dry while the
  // dialogue waited for a key.
  std::optional<Step> Drive(Step from = Step::StartUp) {
    Step step = from;
    try {
      for (;;) {
        switch (step) {
          case Step::StartUp:
          case Step::SelectInputFile:
          case Step::SelectOutputFile:
          case Step::EnterOutputName:
          case Step::AskRemainingFile:
          case Step::EnterRemainingName:
          case Step::ConfirmFiles: step = RunStep(step, program); break;
          default: return step;
        }
      }
    } catch (const ScriptedTerminal::OutOfKeys&) {
      return std::nullopt;
    }
  }

  // A name typed at the entry of `step` on `entryRow` is refused with a beep:
  // the entry is cleared for another name.
  void ExpectNameRefused(const std::string& typed, Step step, int entryRow) {
    keys = ScriptedTerminal{};
    keys.Type(typed + "\r");
    EXPECT_EQ(Drive(step), std::nullopt);
    EXPECT_EQ(keys.bells, 1);
    EXPECT_EQ(Row(entryRow), kBlankRow);
    EXPECT_EQ(CursorRow(), entryRow);
  }

  std::string Row(int row) const { return console.screen().RowText(row); }
  int CursorRow() const { return console.screen().cursorRow(); }
  int CursorColumn() const { return console.screen().cursorColumn(); }
  SharedState& state() { return program.state; }

  TempTree tree;  // first: the current directory while the test runs
  ScriptedTerminal keys;
  Console console{keys};
  Program program{console, ProgramSettings{kDedication, ""}};
};

}  // namespace tarnwell::test
