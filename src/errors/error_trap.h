#pragma once
#include "frame/program.h"

namespace tarnwell {

// Shows failure `number` on the cleared screen, keeps that line for the exit
// screen, and appends its entry to ERROR.LOG. Returns true when the program is
// then to end through the exit screen; false when writing the log itself
// failed, in which case that failure is left on the screen and the program
// ends at once.
bool ErrorTrap(Program& program, int number);

}  // namespace tarnwell
