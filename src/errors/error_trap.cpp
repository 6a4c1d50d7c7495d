#include "errors/error_trap.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/error_messages.h"
#include "core/run_error.h"
#include "errors/error_log.h"
#include "frame/screen_rows.h"
#include "fs/file_identity.h"
#include "fs/path_resolution.h"

namespace tarnwell {
namespace {

constexpr std::string_view kErrorLogName = "ERROR.LOG";

constexpr int kFailureRow = rows::kFailure;
constexpr int kFailureColumn = 12;

// The failure line on the cleared screen, row 12 from column 12.
// It is put on the terminal at once: no key is awaited before the end, so
// nothing else would show it while the log is written. The exit screen keeps
// it, so that the end does not look like a normal one.
void ShowFailure(Program& program, int number) {
  std::string line = "Execution Error # ";
  line += std::to_string(number);
  line += "  ";
  line += ErrorMessageText(number);
  Console& console = program.console;
  console.ClearScreen();
  console.MoveCursor(kFailureRow, kFailureColumn);
  console.PrintLine(line);
  console.Show();
  program.keptOnExit = KeptLine{kFailureRow, kFailureColumn, std::move(line)};
}

// Adds the entry for `number` to the log in the current directory. The files
// of the search are already closed: the failure unwound through their owners.
void AppendErrorLog(Program& program, int number) {
  program.console.Beep();
  // The log must not land in the list, output or remaining-records file, by
  // whatever name or link: those are the user's data.
  std::vector<FileIdentity> userFiles;
  for (const std::string* name :
       {&program.state.inputFileName, &program.state.outputFileName, &program.state.remainingFileName}) {
    if (name->empty()) continue;
    if (const auto identity = IdentityOf(*name)) userFiles.push_back(*identity);
  }
  // An existing log is found whatever the case of its name; a new one is
  // created as ERROR.LOG.
  AppendErrorLogEntry(ResolveForCreate(kErrorLogName), number, program.state.lastFileOpened, userFiles);
}

}  // namespace

bool ErrorTrap(Program& program, int number) {
  ShowFailure(program, number);
  // A failure of the log itself is shown in the same place and ends the
  // program there: writing the log again could only fail again.
  int logFailure = 0;
  try {
    AppendErrorLog(program, number);
    return true;
  } catch (const RunError& failure) {
    logFailure = failure.number();
  } catch (const std::bad_alloc&) {
    logFailure = kOutOfMemory;
  }
  ShowFailure(program, logFailure);
  return false;
}

}  // namespace tarnwell
