#include "files/enter_file_name.h"
#include "files/file_dialogue.h"
#include "frame/screen_rows.h"

namespace tarnwell {

namespace {

constexpr int kEntryRow = rows::kOutputEntry;

// The output file is there already: overwrite it, append to it, name another
// or quit. Every key but A, N and Q means overwrite.
Step AskOverwriteOutput(Console& console, SharedState& state) {
  state.appendAnswer = 0;
  std::string question = state.outputFileName;
  question += " already exists <O>verwrite <A>ppend <N>ew name Q>uit ?";
  console.CenterLine(question, rows::kStatus);
  switch (console.ReadAnswer()) {
    case 'Q': return Step::ExitProgram;
    case 'A': state.appendAnswer = 'Y'; return Step::AskRemainingFile;
    case 'N':
      // The question stays on row 25 while the new name is typed.
      console.ClearRow(rows::kNotice, rows::kNoticeClearWidth);
      return Step::EnterOutputName;
    default: return Step::AskRemainingFile;
  }
}

}  // namespace

Step SelectOutputFile(Program& program) {
  Console& console = program.console;
  console.CenterLine("Enter complete Path\\Filename.ext of the file to be produced or [#]",
                     rows::kOutputPrompt);
  console.CenterLine("Hit <Enter> for screen output only", rows::kStatus);
  for (int row = rows::kPresetsFirst; row <= rows::kPresetsLast; ++row)
    console.ClearRow(row, rows::kClearWidth);
  ShowHistory(console.screen(), program.state.outputHistory);
  return Step::EnterOutputName;
}

Step EnterOutputName(Program& program) {
  Console& console = program.console;
  SharedState& state = program.state;
  switch (EnterAndJudgeFileName(console, kEntryRow, &state.outputHistory, {state.inputFileName},
                                state.outputFileName)) {
    case TypedName::Empty:
      console.MoveCursor(kEntryRow, rows::kEntryColumn);
      console.PrintLine("Screen only");
      return Step::AskRemainingFile;
    case TypedName::Refused: return Step::EnterOutputName;
    case TypedName::Malformed:
      // The notice stays on row 23 until a later step clears that row.
      return InvalidNameNoticeSaysQuit(console, state.outputFileName) ? Step::ExitProgram
                                                                      : Step::EnterOutputName;
    case TypedName::Existing: return AskOverwriteOutput(console, state);
    case TypedName::New: break;
  }
  return Step::AskRemainingFile;
}

}  // namespace tarnwell
