/*
 * Begins, resets and ends the dialogue. StartUp fills the shared state and hands over to the input
 * file question; StartOver wipes that state and leads back to StartUp, which fills it again.
 */
#include "app/program_steps.h"

#include "files/preset_lists.h"
#include "frame/screen_rows.h"
#include "frame/title_screen.h"

namespace tarnwell {

Step StartUp(Program& program) {
  SharedState& s = program.state;
  s.lineBreak = "\r\n";
  // Bright yellow on background 9, which the text screen shows as 1 (blue).
  program.console.SetColours(14, 9);
  s.titleText = kTitleText;
  s.dedicationText = program.settings.dedication;
  s.inputHistory = LoadHistory("INFILE.TRN", s.lastFileOpened);
  s.outputHistory = LoadHistory("OUTFILE.TRN", s.lastFileOpened);
  return Step::SelectInputFile;
}

void ExitProgram(Program& program) {
  Console& console = program.console;
  console.ClearScreen();
  // Printed after the clear, which would otherwise wipe it.
  if (const auto& kept = program.keptOnExit) {
    console.MoveCursor(kept->row, kept->column);
    console.PrintText(kept->text);
  }
  console.CenterLine("Thank you for using", rows::kTitle);
  console.CenterLine(program.state.titleText, rows::kDedication);
  console.Show();
}

Step StartOver(Program& program) {
  program.state = SharedState{};
  // With the trap disarmed, a failure during the new start-up leaves RunSteps instead of reaching
  // ErrorTrap.
  program.errorTrapArmed = false;
  program.keptOnExit.reset();
  program.menuKey = 0;
  return Step::StartUp;
}

}  // namespace tarnwell
