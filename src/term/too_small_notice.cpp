#include "term/too_small_notice.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "core/screen.h"

namespace tarnwell {
namespace {

// How to get more room, as tried in each: tmux and screen do not pass the
// resize request on, and xterm ignores it unless allowWindowOps is set.
std::vector<std::string_view> MoreRoom(TerminalHost host) {
  switch (host) {
    case TerminalHost::Tmux:
      return {"In tmux: make the pane larger or the status line off (tmux set status off)."};
    case TerminalHost::Screen: return {"In screen: make the terminal that screen runs in larger."};
    case TerminalHost::Xterm:
      return {"This xterm does not grow when asked: drag the window larger.",
              "Or start it with -geometry 80x25, or with -xrm 'XTerm*allowWindowOps: true'."};
    case TerminalHost::Plain: break;
  }
  return {"Make the window larger."};
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// The paragraphs wrapped at blanks to `columns`; a word longer than that is
// cut.
std::vector<std::string> Wrapped(const std::vector<std::string>& paragraphs, int columns) {
  const std::size_t width = static_cast<std::size_t>(std::max(columns, 1));
  std::vector<std::string> lines;
  for (const std::string& paragraph : paragraphs) {
    std::string_view rest = paragraph;
    while (!rest.empty()) {
      std::size_t cut = rest.size();
      if (cut > width) {
        cut = rest.rfind(' ', width);
        if (cut == std::string_view::npos || cut == 0) cut = width;
      }
      lines.emplace_back(rest.substr(0, cut));
      rest.remove_prefix(cut);
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
  }
  return lines;
}

}  // namespace

TerminalHost HostFromEnvironment() {
  if (Set("TMUX")) return TerminalHost::Tmux;
  if (Set("STY")) return TerminalHost::Screen;
  if (Set("XTERM_VERSION")) return TerminalHost::Xterm;
  return TerminalHost::Plain;
}

std::vector<std::string> TooSmallNotice(int rows, int columns, TerminalHost host) {
  std::vector<std::string> paragraphs = {
      "Tarnwell needs a terminal of at least " + std::to_string(Screen::kColumns) + " columns by " +
          std::to_string(Screen::kRows) + " rows.",
      "This one has " + std::to_string(columns) + " columns by " + std::to_string(rows) + " rows.",
  };
  for (const std::string_view advice : MoreRoom(host)) paragraphs.emplace_back(advice);
  paragraphs.emplace_back("Ctrl+C ends the program.");
  // Where the whole does not fit, the advice goes first, then what there is:
  // what is needed and how to leave stay.
  std::vector<std::string> lines = Wrapped(paragraphs, columns);
  while (lines.size() > static_cast<std::size_t>(std::max(rows, 1)) && paragraphs.size() > 2) {
    paragraphs.erase(paragraphs.end() - 2);
    lines = Wrapped(paragraphs, columns);
  }
  return lines;
}

}  // namespace tarnwell
