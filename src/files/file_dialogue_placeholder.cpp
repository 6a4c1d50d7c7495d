// Temporary first screen until the file dialogue lands: title, hint and an
// entry on row 12; an empty entry ends the program.
#include "files/file_dialogue.h"
#include "frame/frame_steps.h"

namespace tarnwell {

Step SelectInputFile(Program& program) {
  Console& console = program.console;
  ShowTitle(program);
  console.CenterLine("Hit <Enter> with no Filename to quit", 25);
  console.CenterLine("Enter complete Path\\Filename.ext of the file to be searched or [#]", 11);
  console.ClearRow(12, 79);
  console.MoveCursor(12, 20);
  program.state.inputFileName = FoldUpper(console.ReadLine());
  console.MoveCursor(12, 20);
  console.PrintLine(program.state.inputFileName);
  if (program.state.inputFileName.empty()) return Step::ExitProgram;
  return Step::SelectInputFile;
}
Step SelectOutputFile(Program&) { return Step::ExitProgram; }
Step EnterOutputName(Program&) { return Step::ExitProgram; }
Step AskRemainingFile(Program&) { return Step::ExitProgram; }
Step EnterRemainingName(Program&) { return Step::ExitProgram; }
Step ConfirmFiles(Program&) { return Step::ExitProgram; }

}  // namespace tarnwell
