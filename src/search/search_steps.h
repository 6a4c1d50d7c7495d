#pragma once
#include "frame/program.h"
#include "frame/step.h"

namespace tarnwell {

// The search menu with the printer switch, the key entry (for the menu key
// in Program::menuKey) and the question after a search.
Step SearchMenu(Program& program);
Step EnterSearchKey(Program& program);
Step AskAnotherOrQuit(Program& program);

}  // namespace tarnwell
