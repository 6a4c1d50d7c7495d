#include "find/batch_search.h"

#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/shell_quote.h"
#include "build_settings.h"
#include "fs/write_target.h"
#include "io/line_reader.h"
#include "io/line_writer.h"
#include "print/printer.h"
#include "io/signal_watch.h"
#include "core/prepare_search_key.h"
#include "core/print_job_title.h"
#include "scan/scan_engine.h"

namespace tarnwell {
namespace {

constexpr std::string_view kStandardInput = "standard input";
constexpr std::string_view kStandardOutput = "standard output";

// One stream the search reads or writes, as the checks below name it.
struct Stream {
  std::string label;  // "the list file NAME", "the output file NAME", ...
  std::string name;   // NAME alone, to begin the message with
  std::optional<WriteTarget> target;
};

Stream FileStream(std::string_view role, const std::string& path) {
  const std::string shown = ShellQuoted(path);
  return Stream{std::string(role) + " " + shown, shown, WriteTargetOf(path)};
}

Stream DescriptorStream(std::string_view name, int fd) {
  return Stream{std::string(name), std::string(name), WriteTargetOfDescriptor(fd)};
}

void RefuseClash(const Stream& written, const Stream& other) {
  if (written.target && other.target && written.target->Clashes(*other.target)) {
    throw Refusal(written.name + " is the same file as " + other.label + "; nothing was written");
  }
}

// A termination signal ends the scan between two lines; the files are then
// closed with whole lines and the signal ends the program.
class EndOnTermination : public ScanListener {
 public:
  bool ContinueAfterLine() override { return PendingTermination() == 0; }
};

// Every result also goes to the printer, after the listener that writes it.
class PrintedResults : public ScanListener {
 public:
  PrintedResults(ScanListener& inner, Printer& printer) : inner_(inner), printer_(printer) {}
  void Listed(std::string_view text) override {
    inner_.Listed(text);
    printer_.PrintLine(text);
  }
  void RouteFound(std::string_view text, LineWriter* results) override {
    inner_.RouteFound(text, results);
    printer_.PrintLine(text);
  }
  bool ContinueAfterLine() override { return inner_.ContinueAfterLine(); }

 private:
  ScanListener& inner_;
  Printer& printer_;
};

// --printer names a spooler destination; --print alone uses the printer the
// program is built for: the default destination, or a device.
std::unique_ptr<Printer> OpenRequestedPrinter(const BatchRequest& request, const PreparedSearch& search) {
  if (!request.print) return nullptr;
  return OpenPrinter({.devicePath = request.printerName ? std::string() : std::string(build::kPrinterDevice),
                      .destination = request.printerName.value_or(std::string()),
                      .jobTitle = PrintJobTitle("tarnwell-find", search.kind, request.key)});
}

}  // namespace

int RunBatchSearch(const BatchRequest& request) {
  const auto search = PrepareSearchKey(request.kindLetter, request.key);
  if (!search) throw std::logic_error("the parser lets only the six kind letters through");

  // The list first: when it cannot be read, no file has been touched.
  LineReader list = request.listPath ? LineReader::Open(*request.listPath)
                                     : LineReader(UniqueFd(STDIN_FILENO), std::string(kStandardInput));
  const Stream listStream = request.listPath ? FileStream("the list file", *request.listPath)
                                             : DescriptorStream(kStandardInput, STDIN_FILENO);

  const Stream results = request.outputPath ? FileStream("the output file", *request.outputPath)
                                            : DescriptorStream(kStandardOutput, STDOUT_FILENO);
  RefuseClash(results, listStream);
  if (request.remainingPath) {
    const Stream remaining = FileStream("the remaining-records file", *request.remainingPath);
    RefuseClash(remaining, listStream);
    RefuseClash(remaining, results);
  }

  // A terminal gets the bytes as glyphs, whichever name reaches it: the
  // writers see to that.
  LineWriter out = request.outputPath
                       ? LineWriter::Open(*request.outputPath,
                                          request.append ? LineWriter::Mode::Append : LineWriter::Mode::Replace)
                       : LineWriter::Wrap(STDOUT_FILENO, std::string(kStandardOutput),
                                          request.crlfOnStandardOutput ? LineWriter::LineEnd::CrLf
                                                                       : LineWriter::LineEnd::Lf);
  std::optional<LineWriter> remaining;
  if (request.remainingPath) remaining.emplace(LineWriter::Open(*request.remainingPath, LineWriter::Mode::Replace));

  EndOnTermination written;
  const std::unique_ptr<Printer> printer = OpenRequestedPrinter(request, *search);
  std::optional<PrintedResults> printed;
  if (printer) printed.emplace(written, *printer);
  ScanListener& listener = printed ? static_cast<ScanListener&>(*printed) : written;
  const ScanSummary summary =
      RunScan(list, search->kind, search->key, &out, remaining ? &*remaining : nullptr, listener);
  out.Close();
  if (remaining) remaining->Close();
  if (const int signal = PendingTermination(); signal != 0) throw TerminationRequest{signal};
  // Only a search that went through to its end is printed.
  if (printer) printer->Finish();
  return summary.results > 0 ? 0 : 1;
}

}  // namespace tarnwell
