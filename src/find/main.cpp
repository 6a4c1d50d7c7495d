#include <csignal>
#include <string_view>
#include <vector>

#include "find/find_command.h"

int main(int argc, char** argv) {
  // Like any filter: a reader that goes away (| head) ends the program
  // quietly, even when the parent had SIGPIPE ignored.
  std::signal(SIGPIPE, SIG_DFL);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return tarnwell::RunFindCommand(args);
}
