#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "frame/console.h"
#include "frame/shared_state.h"
#include "print/printer.h"

namespace tarnwell {

// Settings fixed when the program is built; tests pass their own.
struct ProgramSettings {
  std::string dedication;
  std::string printerDevice;
};

// A line that the exit screen keeps where it stands, in the current colours.
struct KeptLine {
  int row;
  int column;
  std::string text;
};

// Everything a step works on: the console, the shared values and the state
// of the error trap.
struct Program {
  Program(Console& c, ProgramSettings s) : console(c), settings(std::move(s)) {}

  Console& console;
  ProgramSettings settings;
  SharedState state;
  // Whether a failure goes to the error trap; before it is first armed a
  // failure ends the program with the system's own report.
  bool errorTrapArmed = false;
  // The error trap's line: a trapped failure stays readable after the end.
  std::optional<KeptLine> keptOnExit;
  // The menu key that SearchMenu hands to EnterSearchKey.
  char menuKey = 0;
  // Made when the printer is first switched on.
  std::optional<PrinterPreload> printerPreload;
};

}  // namespace tarnwell
