#pragma once
#include <string>
#include <vector>

namespace tarnwell {

/// Where the program's terminal is, as far as the advice on getting more room
/// goes; the innermost multiplexer counts.
enum class TerminalHost { Plain, Xterm, Tmux, Screen };

/// Told by the variables that tmux (TMUX), screen (STY) and xterm
/// (XTERM_VERSION) set for the programs they run.
TerminalHost HostFromEnvironment();

/// The notice shown instead of the screen in a terminal too small for it:
/// what is needed, what there is, how to get more room where the terminal is,
/// and how to leave; in paragraphs wrapped at blanks to `columns`, so that no
/// line is longer than that. Where that takes more than `rows` lines, the
/// advice and then what there is are left out, first to last.
std::vector<std::string> TooSmallNotice(int rows, int columns, TerminalHost host);

}  // namespace tarnwell
