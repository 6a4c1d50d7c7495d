#pragma once
#include "frame/program.h"

namespace tarnwell {

/// The whole interactive program: its arguments (--help, --version), the
/// terminal, the dialogue and the exit status. `settings` are the build's own
/// in the shipped program; tests pass theirs.
int RunProgram(int argc, char** argv, const ProgramSettings& settings);

}  // namespace tarnwell
