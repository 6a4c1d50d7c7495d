#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <thread>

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

// Loads, on a thread of its own, what the printer of `devicePath` (as in
// PrinterChoice) needs for its first line: for the spooler, the client
// library and the thirty it pulls in, some milliseconds; a device needs
// nothing. Made as soon as printing is wanted, well before a search, so that
// the search finds the library loaded. Not when the printer itself is made:
// the search starts its reading threads then, and while a library is being
// loaded a new thread waits for it. Joined when this goes.
class PrinterPreload {
 public:
  explicit PrinterPreload(std::string_view devicePath);

 private:
  std::jthread loader_;
};

}  // namespace tarnwell
