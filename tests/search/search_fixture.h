#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "frame/program.h"
#include "frame/title_screen.h"
#include "support/centered_row.h"
#include "support/sample_list.h"
#include "support/scripted_terminal.h"
#include "support/temp_tree.h"

namespace tarnwell::test {

// `text` from column 1, blank to the end of the row.
inline std::string Padded(std::string_view text) {
  std::string row(text);
  row.resize(Screen::kColumns, ' ');
  return row;
}

inline const std::string kBlankRow(Screen::kColumns, ' ');

// The search steps on a scripted console, in a fresh current directory that
// holds the sample list as LIST.TXT; the printer is the file PRN.OUT there.
class SearchTest : public ::testing::Test {
 protected:
  SearchTest() {
    tree.File("LIST.TXT", AllSamples());
    program.state.titleText = kTitleText;
    program.state.lineBreak = "\r\n";
    program.state.inputFileName = "LIST.TXT";
    program.errorTrapArmed = true;
  }

  std::string Row(int row) const { return console.screen().RowText(row); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(tree.root() / name); }

  TempTree tree;  // first: the current directory while the test runs
  ScriptedTerminal keys;
  Console console{keys};
  Program program{console, ProgramSettings{"", "PRN.OUT"}};
};

}  // namespace tarnwell::test
