#include "files/enter_file_name.h"
#include "files/file_dialogue.h"
#include "fs/directory_search.h"

namespace tarnwell {

namespace {

constexpr int kEntryRow = 15;

// The output file is there already: overwrite it, append to it, name another
// or quit. Every key but A, N and Q means overwrite.
Step AskOverwriteOutput(Console& console, SharedState& state) {
  state.appendAnswer.clear();
  std::string question = state.outputFileName;
  question += " already exists <O>verwrite <A>ppend <N>ew name Q>uit ?";
  console.CenterLine(question, 25);
  switch (console.ReadAnswer()) {
    case 'Q': return Step::ExitProgram;
    case 'A':
      state.appendAnswer = "Y";
      return Step::AskRemainingFile;
    case 'N':
      // The question stays on row 25 while the new name is typed.
      console.ClearRow(23, 77);
      return Step::EnterOutputName;
    default: return Step::AskRemainingFile;
  }
}

}  // namespace

Step SelectOutputFile(Program& program) {
  Console& console = program.console;
  console.CenterLine("Enter complete Path\\Filename.ext of the file to be produced or [#]", 14);
  console.CenterLine("Hit <Enter> for screen output only", 25);
  for (int row = 6; row <= 10; ++row) console.ClearRow(row, 79);
  ShowHistory(console.screen(), program.state.outputHistory);
  return Step::EnterOutputName;
}

Step EnterOutputName(Program& program) {
  Console& console = program.console;
  SharedState& state = program.state;
  state.outputFileName = EnterFileName(console, kEntryRow, &state.outputHistory);
  if (state.outputFileName.empty()) {
    console.MoveCursor(kEntryRow, 20);
    console.PrintLine("Screen only");
    return Step::AskRemainingFile;
  }

  bool exists = false;
  try {
    const std::string found = SearchDirectory(state.outputFileName);
    if (ClashesWith(state.outputFileName, found, state.inputFileName) || NamesTerminal(state.outputFileName)) {
      console.Beep();
      return Step::EnterOutputName;
    }
    exists = NamesExistingFile(state.outputFileName);
  } catch (const MalformedName&) {
    // The notice stays on row 23 until a later step clears that row.
    return InvalidNameNoticeSaysQuit(console, state.outputFileName) ? Step::ExitProgram
                                                                    : Step::EnterOutputName;
  }
  if (exists) return AskOverwriteOutput(console, state);
  return Step::AskRemainingFile;
}

}  // namespace tarnwell
