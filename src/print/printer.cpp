/*
 * Puts two ways of printing behind one interface: lines written straight to a device, or lines
 * held and sent to the spooler as one job. OpenPrinter chooses by whether a device path is given,
 * and the adapter it makes forwards to the printer object it owns. PrinterPreload follows the same
 * test.
 */
#include "print/printer.h"

#include <utility>

#include "io/keep_signals_from_new_threads.h"
#include "print/cups_library.h"
#include "print/line_printer.h"
#include "print/spool_printer.h"

namespace tarnwell {
namespace {

class DevicePrinter final : public Printer {
 public:
  explicit DevicePrinter(std::string path) : device_(std::move(path)) {}
  void PrintLine(std::string_view text) override { device_.PrintLine(text); }
  void Finish() override { device_.Close(); }
  void Pause() override {}
  bool printsAtOnce() const override { return true; }

 private:
  LinePrinter device_;
};

class SpooledPrinter final : public Printer {
 public:
  SpooledPrinter(std::string destination, std::string title)
      : spool_(std::move(destination), std::move(title)) {}
  void PrintLine(std::string_view text) override { spool_.PrintLine(text); }
  void Finish() override { spool_.Send(); }
  void Pause() override { spool_.Pause(); }
  bool printsAtOnce() const override { return false; }

 private:
  SpoolPrinter spool_;
};

}  // namespace

std::unique_ptr<Printer> OpenPrinter(PrinterChoice choice) {
  if (!choice.devicePath.empty()) return std::make_unique<DevicePrinter>(std::move(choice.devicePath));
  return std::make_unique<SpooledPrinter>(std::move(choice.destination), std::move(choice.jobTitle));
}

PrinterPreload::PrinterPreload(std::string_view devicePath) {
  if (!devicePath.empty()) return;
  const KeepSignalsFromNewThreads quiet;
  // SpoolPrinter uses this same System() object by default, and its call_once makes a line printed
  // during the load wait for it.
  loader_ = std::jthread([] { CupsLibrary::System().Functions(); });
}

}  // namespace tarnwell
