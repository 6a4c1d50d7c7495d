/*
 * Drives the dialogue as a state machine: each step returns the one to run next, and RunSteps
 * repeats this until ExitProgram comes up. Failures thrown by a step are caught around that single
 * call, where the armed flag in the program decides between the error trap and the caller.
 */
#include "app/step_loop.h"

#include "app/program_steps.h"
#include "core/run_error.h"
#include "errors/error_trap.h"
#include "files/file_dialogue.h"
#include "search/search_steps.h"

namespace tarnwell {

Step RunStep(Step step, Program& program) {
  switch (step) {
    case Step::StartUp: return StartUp(program);
    case Step::SelectInputFile: return SelectInputFile(program);
    case Step::SelectOutputFile: return SelectOutputFile(program);
    case Step::EnterOutputName: return EnterOutputName(program);
    case Step::AskRemainingFile: return AskRemainingFile(program);
    case Step::EnterRemainingName: return EnterRemainingName(program);
    case Step::ConfirmFiles: return ConfirmFiles(program);
    case Step::SearchMenu: return SearchMenu(program);
    case Step::EnterSearchKey: return EnterSearchKey(program);
    case Step::AskAnotherOrQuit: return AskAnotherOrQuit(program);
    case Step::StartOver: return StartOver(program);
    case Step::ExitProgram: break;
  }
  // Reached for ExitProgram itself, so that a stray call still ends the loop.
  return Step::ExitProgram;
}

int RunSteps(Program& program) {
  Step step = Step::StartUp;
  int status = 0;
  while (step != Step::ExitProgram) {
    try {
      step = RunStep(step, program);
    } catch (const BreakRequest&) {
      // A break returns at once, without the exit screen and whether or not the trap is armed.
      program.console.PrintText("*Break*");
      program.console.Show();
      return kBreakExitStatus;
    } catch (const RunError& failure) {
      if (!program.errorTrapArmed) throw;
      // When ErrorTrap gives false, the exit screen is skipped; when it gives true, the loop ends
      // normally and the screen is shown. The status is 1 either way.
      if (!ErrorTrap(program, failure.number())) return kFailureExitStatus;
      status = kFailureExitStatus;
      step = Step::ExitProgram;
    } catch (const std::bad_alloc&) {
      if (!program.errorTrapArmed) throw;
      if (!ErrorTrap(program, kOutOfMemory)) return kFailureExitStatus;
      status = kFailureExitStatus;
      step = Step::ExitProgram;
    }
  }
  ExitProgram(program);
  return status;
}

}  // namespace tarnwell
