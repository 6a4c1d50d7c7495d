/*
 * Starts the program with the dedication and printer device from the build settings.
 */
#include "app/run_program.h"
#include "build_settings.h"

int main(int argc, char** argv) {
  return tarnwell::RunProgram(argc, argv, {tarnwell::build::kDedication, tarnwell::build::kPrinterDevice});
}
