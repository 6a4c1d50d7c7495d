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
#include "files/file_dialogue.h"
#include "frame/title_screen.h"
#include "frame/program.h"
#include "app/step_loop.h"
#include "support/temp_tree.h"
#include "support/scripted_terminal.h"

namespace tarnwell::test {

inline constexpr const char* kDedication = "For the operators who keep the routes open";

// A row as CenterLine leaves it on a blank screen.
inline std::string Centered(std::string_view text) {
  text = text.substr(0, 78);
  std::string row(Screen::kColumns, ' ');
  row.replace(static_cast<std::size_t>(CenterColumn(text.size()) - 1), text.size(), text);
  return row;
}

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
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    path_ = ::ptsname(master_);
  }
  ~PseudoTerminal() { ::close(master_); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  // /dev/pts/N
  const std::string& path() const { return path_; }

 private:
  int master_;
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
          case Step::StartUp: step = StartUp(program); break;
          case Step::SelectInputFile: step = SelectInputFile(program); break;
          case Step::SelectOutputFile: step = SelectOutputFile(program); break;
          case Step::EnterOutputName: step = EnterOutputName(program); break;
          case Step::AskRemainingFile: step = AskRemainingFile(program); break;
          case Step::EnterRemainingName: step = EnterRemainingName(program); break;
          case Step::ConfirmFiles: step = ConfirmFiles(program); break;
          default: return step;
        }
      }
    } catch (const ScriptedTerminal::OutOfKeys&) {
      return std::nullopt;
    }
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
