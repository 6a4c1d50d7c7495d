#include <string_view>
#include <vector>

#include "bbs/bbs_server.h"
#include "io/signal_watch.h"

int main(int argc, char** argv) {
  // A write that fails (a full disk, the size limit) is told and undone,
  // never a signal that ends the program with half an answer written.
  const tarnwell::WriteSignalsAsErrors writeSignals;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return tarnwell::bbs::RunBbsServer(args);
}
