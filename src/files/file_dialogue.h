#pragma once
#include "frame/program.h"
#include "frame/step.h"

namespace tarnwell {

// The file dialogue: the list file, the output file, the remaining-records
// file and the confirmation. Each step returns the step that follows.
Step SelectInputFile(Program& program);
Step SelectOutputFile(Program& program);
Step EnterOutputName(Program& program);
Step AskRemainingFile(Program& program);
Step EnterRemainingName(Program& program);
Step ConfirmFiles(Program& program);

}  // namespace tarnwell
