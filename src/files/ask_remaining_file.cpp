/*
 * Asks whether the unused records should go to a file, takes its name and settles what happens
 * when that file exists. Answering yes leads from AskRemainingFile to EnterRemainingName, which
 * returns its own step for as long as another name is needed. The name is kept in the shared
 * state, where an empty one stands for no such file. Nothing is opened or written here; the steps
 * only choose what follows.
 */
#include "files/enter_file_name.h"
#include "files/file_dialogue.h"
#include "frame/screen_rows.h"

namespace tarnwell {

namespace {

constexpr int kEntryRow = rows::kRemainingEntry;

// The remaining-records file is there already: overwrite it, name another or
// quit. Every key but N and Q means overwrite.
Step AskOverwriteRemaining(Console& console, const SharedState& state) {
  console.CenterLine(state.remainingFileName + " already exists <O>verwrite <N>ew name Q>uit ?", 25);
  const std::uint8_t answer = console.ReadAnswer();
  console.ClearRow(rows::kStatus, rows::kClearWidth);
  switch (answer) {
    case 'Q': return Step::ExitProgram;
    // The old name stays in the state until EnterRemainingName reads a new one over it.
    case 'N': console.ClearRow(rows::kNotice, rows::kNoticeClearWidth); return Step::EnterRemainingName;
    default: return Step::ConfirmFiles;
  }
}

}  // namespace

Step AskRemainingFile(Program& program) {
  Console& console = program.console;
  for (;;) {
    console.CenterLine("Do you want to produce a file of the remaining data records not used",
                       rows::kRemainingQuestion);
    console.CenterLine("<Y>es <N>o <Q>uit", rows::kStatus);
    switch (console.ReadAnswer()) {
      // The dialogue can be run again from ConfirmFiles, so a name left from an earlier pass must
      // be dropped here.
      case 'N': program.state.remainingFileName.clear(); return Step::ConfirmFiles;
      case 'Q': return Step::ExitProgram;
      case 'Y':
        console.CenterLine("Enter complete Path\\Filename.ext of the remaining file to be produced", 18);
        // The presets go from the screen because the coming entry does not accept their numbers.
        for (int row = rows::kPresetsFirst; row <= rows::kPresetsLast; ++row)
          console.ClearRow(row, rows::kClearWidth);
        console.ClearRow(rows::kStatus, rows::kClearWidth);
        console.ClearRow(rows::kNotice, rows::kClearWidth);
        return Step::EnterRemainingName;
      default: break;  // ask again
    }
  }
}

Step EnterRemainingName(Program& program) {
  Console& console = program.console;
  SharedState& state = program.state;
  // With no preset list, a typed digit is a file name like any other. The output name may be empty
  // here, after a choice of screen output only, and is then skipped.
  switch (EnterAndJudgeFileName(console, kEntryRow, nullptr, {state.inputFileName, state.outputFileName},
                                state.remainingFileName)) {
    case TypedName::Empty: return Step::ConfirmFiles;
    // The next pass blanks the entry row before it reads, so the refused name needs no clearing
    // here.
    case TypedName::Refused: return Step::EnterRemainingName;
    case TypedName::Malformed: {
      // The answer is read before the row is cleared, so the notice stays visible until a key is
      // hit.
      const bool quit = InvalidNameNoticeSaysQuit(console, state.remainingFileName);
      console.ClearRow(rows::kNotice, rows::kClearWidth);
      return quit ? Step::ExitProgram : Step::EnterRemainingName;
    }
    case TypedName::Existing: return AskOverwriteRemaining(console, state);
    case TypedName::New: break;
  }
  return Step::ConfirmFiles;
}

}  // namespace tarnwell
