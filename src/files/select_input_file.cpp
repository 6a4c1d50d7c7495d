#include "files/enter_file_name.h"
#include "files/file_dialogue.h"
#include "files/file_name_pieces.h"
#include "frame/screen_rows.h"
#include "frame/title_screen.h"
#include "fs/directory_search.h"

namespace tarnwell {

namespace {

// The list file was not found: try again or quit. Other keys wait.
Step AskAgainOrQuit(Console& console, const std::string& name) {
  console.ErrorTone();
  console.CenterLine(name + " Does not exist, try <A>gain <Q>uit ?", rows::kStatus);
  for (;;) {
    switch (console.ReadAnswer()) {
      case 'A': return Step::SelectInputFile;
      case 'Q': return Step::ExitProgram;
      default: break;
    }
  }
}

}  // namespace

Step SelectInputFile(Program& program) {
  Console& console = program.console;
  SharedState& state = program.state;
  ShowTitle(program);
  ShowHistory(console.screen(), state.inputHistory);
  console.CenterLine("Hit <Enter> with no Filename to quit", rows::kStatus);
  console.CenterLine("Enter complete Path\\Filename.ext of the file to be searched or [#]",
                     rows::kListPrompt);
  state.inputFileName = EnterFileName(console, rows::kListEntry, &state.inputHistory);
  if (state.inputFileName.empty()) return Step::ExitProgram;

  bool exists = false;
  try {
    exists = NameExists(state.inputFileName);
  } catch (const MalformedName&) {
    // ShowTitle of the next pass clears the notice with the rest of the screen.
    return InvalidNameNoticeSaysQuit(console, state.inputFileName) ? Step::ExitProgram
                                                                   : Step::SelectInputFile;
  }
  if (!exists) return AskAgainOrQuit(console, state.inputFileName);
  // From here on a failure goes to the error trap.
  program.errorTrapArmed = true;
  return Step::SelectOutputFile;
}

}  // namespace tarnwell
