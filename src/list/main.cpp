#include <csignal>
#include <string_view>
#include <vector>

#include "list/list_command.h"

int main(int argc, char** argv) {
  // Like any filter: a reader that goes away (| head) ends the program quietly.
  std::signal(SIGPIPE, SIG_DFL);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return tarnwell::list::RunListCommand(args);
}
