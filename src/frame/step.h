#pragma once

namespace tarnwell {

// The named steps of the dialogue. Each step runs, then names the step that
// follows; the step loop hands over, so no chain of calls grows however often
// the user goes round.
enum class Step {
  StartUp,
  SelectInputFile,
  SelectOutputFile,
  EnterOutputName,
  AskRemainingFile,
  EnterRemainingName,
  ConfirmFiles,
  SearchMenu,
  EnterSearchKey,
  AskAnotherOrQuit,
  StartOver,
  ExitProgram,
};

}  // namespace tarnwell
