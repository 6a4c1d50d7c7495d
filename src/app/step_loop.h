#pragma once
#include "frame/program.h"
#include "frame/step.h"

namespace tarnwell {

// Exit status after "*Break*" (Ctrl+C or Ctrl+Break during a line entry).
inline constexpr int kBreakExitStatus = 130;
// Exit status after a trapped failure, whether or not its log entry could be
// written: a failed search must not look like a successful one to a script.
inline constexpr int kFailureExitStatus = 1;

// Runs one step and gives the step it hands over to. ExitProgram is not run
// here: RunSteps shows the exit screen once the loop is left.
Step RunStep(Step step, Program& program);

// Runs the dialogue from start-up to the end and returns the exit status.
// A RunError before the error trap is armed, and a TerminationRequest, pass
// through to the caller.
int RunSteps(Program& program);

}  // namespace tarnwell
