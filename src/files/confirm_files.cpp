#include "files/enter_file_name.h"
#include "files/file_dialogue.h"
#include "frame/screen_rows.h"

namespace tarnwell {

Step ConfirmFiles(Program& program) {
  Console& console = program.console;
  console.CenterLine("Are these Path/Files OK ? <Y>es <N>o <Q>uit ?", rows::kStatus);
  // The cursor waits at the start of the output name.
  console.MoveCursor(rows::kOutputEntry, rows::kEntryColumn);
  for (;;) {
    switch (console.ReadAnswer()) {
      case 'Q': return Step::ExitProgram;
      case 'N': return Step::SelectInputFile;
      case 'Y': program.errorTrapArmed = true; return Step::SearchMenu;
      default: break;  // nothing is shown again
    }
  }
}

}  // namespace tarnwell
