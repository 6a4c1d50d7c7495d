#include "files/enter_file_name.h"
#include "files/file_dialogue.h"

namespace tarnwell {

Step ConfirmFiles(Program& program) {
  Console& console = program.console;
  console.CenterLine("Are these Path/Files OK ? <Y>es <N>o <Q>uit ?", 25);
  // The cursor waits at the start of the output name.
  console.MoveCursor(15, 20);
  for (;;) {
    switch (console.ReadAnswer()) {
      case 'Q': return Step::ExitProgram;
      case 'N': return Step::SelectInputFile;
      case 'Y':
        program.errorTrapArmed = true;
        return Step::SearchMenu;
      default: break;  // nothing is shown again
    }
  }
}

}  // namespace tarnwell
