#include <cstdint>
#include <string>
#include <string_view>

#include "core/ascii_fold.h"
#include "core/screen.h"
#include "search/search_list.h"
#include "search/search_steps.h"

namespace tarnwell {
namespace {

// What the entry screen shows for one menu key; empty texts leave their row
// blank.
struct EntryTexts {
  std::string_view prompt;
  std::string_view hint;
  bool gridWarning = false;
};

EntryTexts TextsFor(std::uint8_t key) {
  switch (key) {
    case 'R':
      return {"Enter the BBS you want to search the H-Route for", "A single wildcard may be used as in W1*"};
    case 'S':
      return {"Enter the State you wish to search for", ""};
    case 'C':
      return {"Enter the City you wish to search for", ""};
    case 'G':
      return {"Enter the grid square you wish to search for", "A single wildcard may be used as in FN23* or F*",
              true};
    case 'Z':
      return {"Enter the Zipcode you wish to search for", "A single wildcard may be used as in 123*, 12* or 1*"};
    case 'H':
      return {"Enter the part of the H-route you wish to search for", ""};
    default:
      return {};
  }
}

// A search runs for the six search letters and for a key whose value as a
// decimal number is above zero, which for one character means 1 to 9.
bool StartsSearch(std::uint8_t key) {
  switch (key) {
    case 'R':
    case 'S':
    case 'C':
    case 'G':
    case 'Z':
    case 'H':
      return true;
    default:
      return key >= '1' && key <= '9';
  }
}

}  // namespace

Step EnterSearchKey(Program& program) {
  Console& console = program.console;
  const std::uint8_t key = program.menuKey;
  const EntryTexts texts = TextsFor(key);

  console.ClearScreen();
  console.CenterLine(program.state.titleText, 2);
  if (texts.gridWarning) {
    console.CenterLine("Note ! Grid square Wildcard searches may produce data from the H-route", 9);
    console.CenterLine("that is not not related to an actual Grid but another part of the address", 10);
  }
  console.CenterLine(texts.prompt, 12);
  console.CenterLine(texts.hint, 25);
  console.MoveCursor(13, 20);
  const std::string typed = FoldUpper(console.ReadLine());

  if (typed == "Q") {
    console.ClearScreen();
    return Step::ExitProgram;
  }
  if (typed.empty()) return Step::SearchMenu;
  if (StartsSearch(key)) SearchList(program, std::string(1, static_cast<char>(key)), typed);
  return Step::AskAnotherOrQuit;
}

}  // namespace tarnwell
