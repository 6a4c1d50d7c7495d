#include "frame/title_screen.h"

namespace tarnwell {

void ShowTitle(Program& program) {
  Console& console = program.console;
  console.ClearScreen();
  console.CenterLine(program.state.titleText, 2);
  console.CenterLine(program.state.dedicationText, 4);
}

}  // namespace tarnwell
