#include "files/enter_file_name.h"
#include "files/file_dialogue.h"
#include "fs/directory_search.h"

namespace tarnwell {

namespace {

constexpr int kEntryRow = 20;

// The remaining-records file is there already: overwrite it, name another or
// quit. Every key but N and Q means overwrite.
Step AskOverwriteRemaining(Console& console, const SharedState& state) {
  console.CenterLine(state.remainingFileName + " already exists <O>verwrite <N>ew name Q>uit ?",
                     25);
  const std::uint8_t answer = console.ReadAnswer();
  console.ClearRow(25, 79);
  switch (answer) {
    case 'Q': return Step::ExitProgram;
    case 'N':
      console.ClearRow(23, 77);
      return Step::EnterRemainingName;
    default: return Step::ConfirmFiles;
  }
}

}  // namespace

Step AskRemainingFile(Program& program) {
  Console& console = program.console;
  for (;;) {
    console.CenterLine("Do you want to produce a file of the remaining data records not used", 18);
    console.CenterLine("<Y>es <N>o <Q>uit", 25);
    switch (console.ReadAnswer()) {
      case 'N':
        program.state.remainingFileName.clear();
        return Step::ConfirmFiles;
      case 'Q': return Step::ExitProgram;
      case 'Y':
        console.CenterLine(
            "Enter complete Path\\Filename.ext of the remaining file to be produced", 18);
        for (int row = 6; row <= 10; ++row) console.ClearRow(row, 79);
        console.ClearRow(25, 79);
        console.ClearRow(23, 79);
        return Step::EnterRemainingName;
      default: break;  // ask again
    }
  }
}

Step EnterRemainingName(Program& program) {
  Console& console = program.console;
  SharedState& state = program.state;
  state.remainingFileName = EnterFileName(console, kEntryRow, nullptr);
  if (state.remainingFileName.empty()) return Step::ConfirmFiles;

  bool exists = false;
  try {
    const std::string found = SearchDirectory(state.remainingFileName);
    if (ClashesWith(state.remainingFileName, found, state.inputFileName) ||
        ClashesWith(state.remainingFileName, found, state.outputFileName) ||
        NamesTerminal(state.remainingFileName)) {
      console.Beep();
      return Step::EnterRemainingName;
    }
    exists = NamesExistingFile(state.remainingFileName);
  } catch (const MalformedName&) {
    const bool quit = InvalidNameNoticeSaysQuit(console, state.remainingFileName);
    console.ClearRow(23, 79);
    return quit ? Step::ExitProgram : Step::EnterRemainingName;
  }
  if (exists) return AskOverwriteRemaining(console, state);
  return Step::ConfirmFiles;
}

}  // namespace tarnwell
