/*
 * Prepares names and messages for standard error. SayFailure and Say both end in ToStandardError,
 * which adds the newline and sends the line in one WriteAll call.
 */
#include "list/shown_text.h"

#include <unistd.h>

#include "core/error_messages.h"
#include "core/shell_quote.h"
#include "core/terminal_glyphs.h"
#include "io/write_all.h"

namespace tarnwell::list {

std::string ShownName(std::string_view name) {
  // An empty name would pass the character test, so it is sent to quoting explicitly.
  const bool plain = !name.empty() && name.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789._/+-,=@%") == std::string_view::npos;
  return plain ? std::string(name) : ShellQuoted(name);
}

void ToStandardError(std::string_view line) {
  // Output redirected to a file or pipe keeps its bytes unchanged.
  std::string text = ::isatty(STDERR_FILENO) == 1 ? TerminalGlyphs(line) : std::string(line);
  text += '\n';
  // Nothing is left to tell of a failure to tell it.
  [[maybe_unused]] const int ignored = WriteAll(STDERR_FILENO, text);
}

void Say(std::string_view text) {
  std::string line = "tarnwell-list: ";
  line += text;
  ToStandardError(line);
}

void SayFailure(const RunError& failure, std::string_view after) {
  Say(DescribeFailure(failure) + std::string(after));
}

}  // namespace tarnwell::list
