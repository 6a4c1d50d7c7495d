#include <cstdint>
#include <string>
#include <string_view>

#include "core/ascii_fold.h"
#include "core/screen.h"
#include "core/search_kinds.h"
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
  console.CenterLine(program.state.titleText, 2);
  if (kind != nullptr && kind->gridWarning) {
    console.CenterLine("Note ! Grid square Wildcard searches may produce data from the H-route", 9);
    console.CenterLine("that is not not related to an actual Grid but another part of the address", 10);
  }
  // Another key shows no prompt and no hint: their rows stay blank.
  console.CenterLine(kind != nullptr ? kind->prompt : "", 12);
  console.CenterLine(kind != nullptr ? kind->hint : "", 25);
  console.MoveCursor(13, 20);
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
