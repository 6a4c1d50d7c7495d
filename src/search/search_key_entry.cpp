#include <cstdint>
#include <string>
#include <string_view>

#include "core/ascii_fold.h"
#include "core/screen.h"
#include "core/search_kinds.h"
#include "frame/screen_rows.h"
#include "search/search_list.h"
#include "search/search_steps.h"

namespace tarnwell {
namespace {

// A search runs for the search letters and for a key whose value as a
// decimal number is above zero, which for one character means 1 to 9.
bool StartsSearch(char key) { return FindSearchKind(key) != nullptr || (key >= '1' && key <= '9'); }

}  // namespace

Step EnterSearchKey(Program& program) {
  Console& console = program.console;
  const char key = program.menuKey;
  const SearchKindRow* kind = FindSearchKind(key);

  console.ClearScreen();
  console.CenterLine(program.state.titleText, rows::kTitle);
  if (kind != nullptr && kind->gridWarning) {
    console.CenterLine("Note ! Grid square Wildcard searches may produce data from the H-route",
                       rows::kGridWarning);
    console.CenterLine("that is not not related to an actual Grid but another part of the address",
                       rows::kGridWarning + 1);
  }
  // Another key shows no prompt and no hint: their rows stay blank.
  console.CenterLine(kind != nullptr ? kind->prompt : "", rows::kKeyPrompt);
  console.CenterLine(kind != nullptr ? kind->hint : "", rows::kStatus);
  console.MoveCursor(rows::kKeyEntry, rows::kEntryColumn);
  const std::string typed = FoldUpper(console.ReadLine());

  if (typed == "Q") {
    console.ClearScreen();
    return Step::ExitProgram;
  }
  if (typed.empty()) return Step::SearchMenu;
  if (StartsSearch(key)) SearchList(program, key, typed);
  return Step::AskAnotherOrQuit;
}

}  // namespace tarnwell
