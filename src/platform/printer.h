#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace tarnwell {

// Where printed results go: a character device written line by line, or a
// print-spooler destination that gets them as one job.
struct PrinterChoice {
  std::string devicePath;   // not empty: this device (see LinePrinter)
  std::string destination;  // for the spooler; empty: the user's default printer
  std::string jobTitle;     // for the spooler: how the job is listed
};

// The printer of one search. Failures throw RunError with the printer's error
// number; once the printer itself has failed, it prints and sends nothing more.
class Printer {
 public:
  virtual ~Printer() = default;
  // Prints `text` as one line.
  virtual void PrintLine(std::string_view text) = 0;
  // The search is over: what was printed goes to the paper now (a device has
  // it already). Without Finish a spooler job is never sent.
  virtual void Finish() = 0;
  // The search waits for the user for as long as the user likes.
  virtual void Pause() = 0;
  // Whether each line reaches the paper as it is printed (a device), rather
  // than when the search is over (the spooler).
  virtual bool printsAtOnce() const = 0;
};

std::unique_ptr<Printer> OpenPrinter(PrinterChoice choice);

}  // namespace tarnwell
