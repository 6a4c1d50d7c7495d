#include "find/batch_search.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "build_settings.h"
#include "core/match_record.h"
#include "core/prepare_search_key.h"
#include "core/print_job_title.h"
#include "core/shell_quote.h"
#include "fs/write_target.h"
#include "io/line_reader.h"
#include "io/line_writer.h"
#include "io/signal_watch.h"
#include "print/printer.h"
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

// grep's colours: the file name magenta, the separator cyan, the match bold red.
constexpr std::string_view kNameStyle = "\x1b[35m";
constexpr std::string_view kSeparatorStyle = "\x1b[36m";
constexpr std::string_view kMatchStyle = "\x1b[01;31m";

bool ColourWanted(BatchRequest::Colour colour) {
  if (colour != BatchRequest::Colour::Auto) return colour == BatchRequest::Colour::Always;
  const char* noColour = std::getenv("NO_COLOR");
  return ::isatty(STDOUT_FILENO) == 1 && (noColour == nullptr || *noColour == '\0');
}

// The results on standard output, each after its list's name (with
// --with-filename) and with the part that matched marked (with colour).
class ShownResults : public ScanListener {
 public:
  ShownResults(ScanListener& inner, LineWriter& out, const PreparedSearch& search, bool colour)
      : inner_(inner), out_(out), search_(search), colour_(colour) {}

  // The name the results of the next list begin with; empty for none.
  void SetPrefix(std::string name) { prefix_ = std::move(name); }

  void Listed(std::string_view text) override {
    inner_.Listed(text);
    Show(text);
  }
  void RouteFound(std::string_view text, LineWriter* results) override {
    inner_.RouteFound(text, results);
    Show(text);
  }
  bool ContinueAfterLine() override { return inner_.ContinueAfterLine(); }

 private:
  void Show(std::string_view text) {
    const std::string_view none;
    const TextSpan marked = colour_ ? MatchedPart(search_.kind, search_.key, text) : TextSpan{};
    const LineWriter::StyledPiece pieces[] = {
        {prefix_, colour_ ? kNameStyle : none},
        {prefix_.empty() ? none : std::string_view(":"), colour_ ? kSeparatorStyle : none},
        {text.substr(0, marked.offset), none},
        {text.substr(marked.offset, marked.length), marked.length > 0 ? kMatchStyle : none},
        {text.substr(marked.offset + marked.length), none},
    };
    out_.WriteStyledLine(pieces);
  }

  ScanListener& inner_;
  LineWriter& out_;
  const PreparedSearch& search_;
  bool colour_;
  std::string prefix_;
};

// One list to read, with the name its results and count are shown under.
struct List {
  LineReader reader;
  Stream stream;
  std::string shownName;
};

std::vector<List> OpenLists(const BatchRequest& request) {
  std::vector<List> lists;
  std::vector<std::string> paths = request.listPaths;
  if (paths.empty()) paths.emplace_back("-");
  lists.reserve(paths.size());
  for (const std::string& path : paths) {
    if (path == "-") {
      lists.push_back({LineReader(UniqueFd(STDIN_FILENO), std::string(kStandardInput)),
                       DescriptorStream(kStandardInput, STDIN_FILENO), "(standard input)"});
    } else {
      lists.push_back({LineReader::Open(path), FileStream("the list file", path), path});
    }
  }
  return lists;
}

}  // namespace

int RunBatchSearch(const BatchRequest& request) {
  const auto search = PrepareSearchKey(request.kindLetter, request.key);
  if (!search) throw std::logic_error("the parser lets only the kind letters of the table through");

  // The lists first: when one cannot be read, no file has been touched.
  std::vector<List> lists = OpenLists(request);

  const Stream results = request.outputPath ? FileStream("the output file", *request.outputPath)
                                            : DescriptorStream(kStandardOutput, STDOUT_FILENO);
  std::optional<Stream> remainingStream;
  if (request.remainingPath)
    remainingStream = FileStream("the remaining-records file", *request.remainingPath);
  for (const List& list : lists) {
    RefuseClash(results, list.stream);
    if (remainingStream) RefuseClash(*remainingStream, list.stream);
  }
  if (remainingStream) RefuseClash(*remainingStream, results);

  // A terminal gets the bytes as glyphs, whichever name reaches it: the
  // writers see to that.
  // Every file is opened before any is emptied, so that a search that
  // cannot start leaves the files as they were.
  const LineWriter::LineEnd standardLineEnd =
      request.crlfOnStandardOutput ? LineWriter::LineEnd::CrLf : LineWriter::LineEnd::Lf;
  std::optional<LineWriter> file;
  if (request.outputPath) {
    file.emplace(LineWriter::OpenKeepingContent(
        *request.outputPath, request.append ? LineWriter::Mode::Append : LineWriter::Mode::Replace));
  }
  std::optional<LineWriter> standard;
  if (!request.quiet && (!file || request.countOnly)) {
    standard.emplace(LineWriter::Wrap(STDOUT_FILENO, std::string(kStandardOutput), standardLineEnd));
  }
  std::optional<LineWriter> remaining;
  if (request.remainingPath) {
    remaining.emplace(LineWriter::OpenKeepingContent(*request.remainingPath, LineWriter::Mode::Replace));
  }

  // The scan writes the results itself into the output file, and onto
  // standard output when they go there as they are; shown otherwise (a name
  // before them, a mark in them) they are the listener's to write.
  const bool plainOnStandard =
      !file && standard && !request.countOnly && !request.withFilename && !ColourWanted(request.colour);
  LineWriter* scanResults = file ? &*file : plainOnStandard ? &*standard : nullptr;

  EndOnTermination written;
  std::optional<ShownResults> shown;
  if (!file && standard && !request.countOnly && !plainOnStandard) {
    shown.emplace(written, *standard, *search, ColourWanted(request.colour));
  }
  ScanListener& beforePrinter = shown ? static_cast<ScanListener&>(*shown) : written;
  const std::unique_ptr<Printer> printer = OpenRequestedPrinter(request, *search);
  if (file) file->StartEmpty();
  if (remaining) remaining->StartEmpty();
  std::optional<PrintedResults> printed;
  if (printer) printed.emplace(beforePrinter, *printer);
  ScanListener& listener = printed ? static_cast<ScanListener&>(*printed) : beforePrinter;

  std::uint64_t found = 0;
  for (List& list : lists) {
    if (shown) shown->SetPrefix(request.withFilename ? list.shownName : std::string());
    const ScanSummary summary = RunScan(list.reader, search->kind, search->key, scanResults,
                                        remaining ? &*remaining : nullptr, listener);
    found += summary.results;
    if (request.countOnly && standard) {
      const std::string count = std::to_string(summary.results);
      if (request.withFilename) {
        standard->WriteStyledLine(
            std::initializer_list<LineWriter::StyledPiece>{{list.shownName, ""}, {":", ""}, {count, ""}});
      } else {
        standard->WriteLine(count);
      }
    }
    // An exact route search ends at its find; a termination ends them all.
    if (summary.routeFound || summary.stopped || PendingTermination() != 0) break;
  }
  if (file) file->Close();
  if (standard) standard->Close();
  if (remaining) remaining->Close();
  if (const int signal = PendingTermination(); signal != 0) throw TerminationRequest{signal};
  // Only a search that went through to its end is printed.
  if (printer) printer->Finish();
  return found > 0 ? 0 : 1;
}

}  // namespace tarnwell
