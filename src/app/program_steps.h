#pragma once
#include "frame/program.h"
#include "frame/step.h"

namespace tarnwell {

// Start-up: line break, colours, title lines and both preset lists.
Step StartUp(Program& program);
// The exit screen: rows 2 and 4, a line the error trap asked to keep, and
// row 25 as it was.
void ExitProgram(Program& program);
// Puts every shared value back to its start value; start-up follows.
Step StartOver(Program& program);

}  // namespace tarnwell
