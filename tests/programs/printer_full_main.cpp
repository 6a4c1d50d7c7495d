#include "app/run_program.h"
#include "build_settings.h"

// The interactive program with its printer on /dev/full, for the cases where
// every printed line fails.
int main(int argc, char** argv) {
  return tarnwell::RunProgram(argc, argv, {tarnwell::build::kDedication, "/dev/full"});
}
