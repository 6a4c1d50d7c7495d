#pragma once
#include "frame/program.h"
#include "frame/step.h"

namespace tarnwell {

inline constexpr const char* kTitleText = "Tarnwell V2.13B, Corvina search program";

// Start-up: line break, colours, title lines and both preset lists.
Step StartUp(Program& program);
// Clears rows 1 to 24 and shows the title and the dedication.
void ShowTitle(Program& program);
// The exit screen: rows 2 and 4, a line the error trap asked to keep, and
// row 25 as it was.
void ExitProgram(Program& program);
// Puts every shared value back to its start value; start-up follows.
Step StartOver(Program& program);

}  // namespace tarnwell
