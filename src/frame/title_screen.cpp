/*
 * Draws the opening screen; clearing has to come first, or it would wipe the two centred lines.
 */
#include "frame/title_screen.h"
#include "frame/screen_rows.h"

namespace tarnwell {

void ShowTitle(Program& program) {
  Console& console = program.console;
  console.ClearScreen();
  console.CenterLine(program.state.titleText, rows::kTitle);
  console.CenterLine(program.state.dedicationText, rows::kDedication);
}

}  // namespace tarnwell
