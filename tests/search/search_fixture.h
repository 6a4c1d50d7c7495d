#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "frame/title_screen.h"
#include "frame/program.h"
#include "platform/temp_tree.h"
#include "support/scripted_terminal.h"

namespace tarnwell::testing {

// The five lines of a small list: two routes under one region, one with a
// grid square elsewhere, one that begins with a digit and one that ends in ".".
inline const std::string kListLines[] = {
    "QX1AB  .#RGN.ZZ.CTRY.CONT { TESTVILLE ZZ 99501 }",
    "QX1CD  .AB12.#RGN.YY.CTRY.CONT { TESTVILLE HEIGHTS YY 99512 }",
    "QX2EF  .AC34.#OTHR.ZZ.CTRY.CONT { NORTHFIELD ZZ 99777 }",
    "9QX3GH  .#RGN.ZZ.CTRY.CONT { TESTVILLE ZZ 99501 }",
    "QX4IJ  .#RGN.ZZ.CTRY.CONT.",
};

// Lines `numbers` (counted from 1) of the list, each ended by CR LF.
inline std::string ListLines(std::initializer_list<int> numbers) {
  std::string text;
  for (int n : numbers) {
    text += kListLines[n - 1];
    text += "\r\n";
  }
  return text;
}

// A row as CenterLine leaves it on a blank row.
inline std::string Centered(std::string_view text) {
  text = text.substr(0, 78);
  std::string row(Screen::kColumns, ' ');
  row.replace(static_cast<std::size_t>(CenterColumn(text.size()) - 1), text.size(), text);
  return row;
}

// `text` from column 1, blank to the end of the row.
inline std::string Padded(std::string_view text) {
  std::string row(text);
  row.resize(Screen::kColumns, ' ');
  return row;
}

inline const std::string kBlankRow(Screen::kColumns, ' ');

// The search steps on a scripted console, in a fresh current directory that
// holds the list file LIST.TXT; the printer is the file PRN.OUT there.
class SearchTest : public ::testing::Test {
 protected:
  SearchTest() {
    tree.File("LIST.TXT", ListLines({1, 2, 3, 4, 5}));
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

}  // namespace tarnwell::testing
