// Temporary until the search menu lands.
#include "search/search_steps.h"

namespace tarnwell {
Step SearchMenu(Program&) { return Step::ExitProgram; }
Step EnterSearchKey(Program&) { return Step::ExitProgram; }
Step AskAnotherOrQuit(Program&) { return Step::ExitProgram; }
}  // namespace tarnwell
