#include <cstdint>
#include <string>

#include "core/screen.h"
#include "core/search_kinds.h"
#include "frame/screen_rows.h"
#include "search/search_steps.h"

namespace tarnwell {
namespace {

// The keys of the menu that are no kind of search: a letter may mean one
// thing only.
constexpr char kQuitKey = 'Q';
constexpr char kPrinterKey = 'T';
static_assert(FindSearchKind(kQuitKey) == nullptr && FindSearchKind(kPrinterKey) == nullptr &&
                  FindSearchKind(' ') == nullptr,
              "a kind of search takes a letter that the menu uses for something else");

std::string MenuLine() {
  std::string line = "Search for";
  for (const SearchKindRow& kind : kSearchKinds) {
    line += ' ';
    line += kind.menuWord;
  }
  return line + " <Q>uit ?";
}

}  // namespace

Step SearchMenu(Program& program) {
  Console& console = program.console;
  console.ClearScreen();
  console.CenterLine(program.state.titleText, rows::kTitle);
  console.CenterLine(MenuLine(), rows::kMenu);
  // The label names what T would do now.
  console.CenterLine(program.state.printerSwitch ? "<T>oggle Line Printer off" : "<T>oggle Line Printer on",
                     rows::kStatus);
  for (;;) {
    const std::uint8_t key = console.ReadAnswer();
    switch (key) {
      case kQuitKey: return Step::StartOver;
      case kPrinterKey:
        program.state.printerSwitch = !program.state.printerSwitch;
        // Printing is wanted: the printer loads what it needs while the
        // user types the key, rather than in the search.
        if (program.state.printerSwitch && program.printingWanted) program.printingWanted();
        return Step::SearchMenu;
      case ' ': continue;
      default: program.menuKey = static_cast<char>(key); return Step::EnterSearchKey;
    }
  }
}

Step AskAnotherOrQuit(Program& program) {
  // The search's files were closed when it returned; nothing else is open.
  Console& console = program.console;
  console.CenterLine("<A>nother <Q>uit", rows::kStatus);
  return console.ReadAnswer() == 'A' ? Step::StartOver : Step::ExitProgram;
}

}  // namespace tarnwell
