// Times whole processes in turns: each round runs every command once, one
// after the other, and each command keeps its best and median wall time over
// the rounds. A process that lives a millisecond or two is timed here rather
// than from the shell, whose own fork and wait would be most of the figure.
// Every run writes its standard output to a new file (removed and created
// again), reads /dev/null, and must end with status 0 or 1.
//
//   tarnwell-run-turns ROUNDS OUTPUT NAME COMMAND... [:: NAME COMMAND...]...
//
// Prints one line per command: its name, best and median wall time in
// microseconds.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
  std::string name;
  std::vector<char*> argv;  // ends in nullptr
  std::vector<double> micros;
};

double RunOnce(Command& command, const char* output) {
  ::unlink(output);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int failed = posix_spawnp(&child, command.argv[0], &actions, nullptr, command.argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    std::fprintf(stderr, "run-turns: cannot start %s\n", command.argv[0]);
    std::exit(1);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    std::fprintf(stderr, "run-turns: %s ended with status %d\n", command.name.c_str(), status);
    std::exit(1);
  }
  return std::chrono::duration<double, std::micro>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s ROUNDS OUTPUT NAME COMMAND... [:: NAME COMMAND...]...\n", argv[0]);
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  const char* output = argv[2];
  std::vector<Command> commands;
  for (int i = 3; i < argc; ++i) {
    Command command{argv[i], {}, {}};
    for (++i; i < argc && std::string(argv[i]) != "::"; ++i) command.argv.push_back(argv[i]);
    if (command.argv.empty()) {
      std::fprintf(stderr, "run-turns: %s has no command\n", command.name.c_str());
      return 2;
    }
    command.argv.push_back(nullptr);
    commands.push_back(std::move(command));
  }
  for (int round = 0; round < rounds; ++round) {
    for (Command& command : commands) command.micros.push_back(RunOnce(command, output));
  }
  for (Command& command : commands) {
    std::sort(command.micros.begin(), command.micros.end());
    std::printf("%s %.0f %.0f\n", command.name.c_str(), command.micros.front(),
                command.micros[command.micros.size() / 2]);
  }
  return 0;
}
