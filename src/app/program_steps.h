#pragma once
#include "frame/program.h"
#include "frame/step.h"

namespace tarnwell {

// Start-up: line break, colours, title lines and both preset lists.
Step StartUp(Program& program);
// The exit screen; the caller then ends the program with status 0.
void ExitProgram(Program& program);
// Puts every shared value back to its start value; start-up follows.
Step StartOver(Program& program);

}  // namespace tarnwell
