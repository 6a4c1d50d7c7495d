#include "search/search_list.h"

#include <memory>
#include <optional>
#include <string>

#include "core/prepare_search_key.h"
#include "core/print_job_title.h"
#include "core/run_error.h"
#include "frame/screen_rows.h"
#include "fs/file_identity.h"
#include "fs/path_resolution.h"
#include "io/line_reader.h"
#include "io/line_writer.h"
#include "print/printer.h"
#include "scan/scan_engine.h"

namespace tarnwell {
namespace {

constexpr std::string_view kRouteHeading = "The Route you requested is";
constexpr std::string_view kPauseQuestion = "Hit <Space> to continue <Q>uit processing ? ";
constexpr int kSharingConflict = kPermissionDenied;

// A file name counts only when it sorts after a single blank, so that a name
// of one blank means "no file".
bool NamesAFile(const std::string& name) { return name > " "; }

// The output and remaining-records files of one search, opened in that order.
// Both writers close when the search returns or a failure unwinds it; the
// lines written so far stay in the files.
struct ResultFiles {
  std::optional<LineWriter> output;
  std::optional<LineWriter> remaining;

  // Opens both without emptying either: a search that cannot start (a file
  // that cannot be opened, the list missing) leaves every file as it was.
  void Open(const SharedState& state) {
    if (NamesAFile(state.outputFileName)) {
      output.emplace(LineWriter::OpenKeepingContent(
          ResolveForCreate(state.outputFileName),
          state.appendAnswer == 'Y' ? LineWriter::Mode::Append : LineWriter::Mode::Replace));
    }
    if (NamesAFile(state.remainingFileName)) {
      const std::string remainingPath = ResolveForCreate(state.remainingFileName);
      remaining.emplace(LineWriter::OpenKeepingContent(remainingPath, LineWriter::Mode::Replace));
      // Emptying the remaining-records file must not empty the output file
      // through another name for it.
      if (output &&
          SameFile(IdentityOfOpenFile(output->descriptor()), IdentityOfOpenFile(remaining->descriptor()))) {
        throw RunError(kSharingConflict, remainingPath + ": already open as the output file");
      }
    }
  }

  // The search starts: the files to be replaced are emptied now.
  void StartEmpty() {
    if (output) output->StartEmpty();
    if (remaining) remaining->StartEmpty();
  }

  // The normal end: whatever is still buffered is written now, so that a
  // failure to write it is reported.
  void Close() {
    if (output) output->Close();
    if (remaining) remaining->Close();
  }
};

std::string OpenListPath(const std::string& typedName) {
  if (auto found = ResolveExisting(typedName)) return *found;
  // Not there: opening it fails with the number that fits.
  return ResolveForCreate(typedName);
}

// The screen, printer and keyboard side of one running scan.
class ScanOutput : public ScanListener {
 public:
  ScanOutput(Program& program, const PreparedSearch& search, std::string_view typedKey, LineWriter* output)
      : program_(program), console_(program.console), key_(search.key), output_(output) {
    if (program.state.printerSwitch) {
      printer_ = OpenPrinter({.devicePath = program.settings.printerDevice,
                              .destination = {},
                              .jobTitle = PrintJobTitle("tarnwell", search.kind, typedKey)});
    }
  }

  void ShowSearching(std::string_view stopHint) {
    std::string status = "Searching for ";
    status += key_;
    status += stopHint;
    console_.CenterLine(status, rows::kStatus);
    console_.MoveCursor(rows::kResults, 1);
  }

  // A result; the output file has it already.
  void Listed(std::string_view text) override {
    console_.PrintLine(text);
    if (printer_) {
      // The output file comes first: a failure to write it must end the
      // search before the line reaches the paper. The spooler's paper gets
      // the lines only when the search is over, after the files are closed.
      if (output_ && printer_->printsAtOnce()) output_->Flush();
      printer_->PrintLine(text);
    }
  }

  // The exact route, under its heading on the screen and on paper only.
  void RouteFound(std::string_view text, LineWriter* output) override {
    std::string heading(kRouteHeading);
    heading += program_.state.lineBreak;
    console_.PrintLine(heading);
    if (printer_) {
      printer_->PrintLine(heading);
      printer_->PrintLine(text);
    }
    if (output) output->WriteLine(text);
    console_.PrintLine(text);
  }

  // Any waiting key pauses the scan; Q at the pause ends it. A key already
  // waiting after the resume pauses it again at once.
  bool ContinueAfterLine() override {
    while (console_.PollKey()) {
      if (printer_) printer_->Pause();
      console_.CenterLine(kPauseQuestion, rows::kStatus);
      if (console_.ReadAnswer() == 'Q') return false;
      ShowSearching(" Hit <Space> to stop");
    }
    return true;
  }

  // The search is over: what was printed goes to the paper. Keys typed
  // while the printer kept the search waiting (for the spooler's answer, for
  // a slow device) came after the scan's last look at the keyboard: they
  // answer nothing, least of all the question that follows the search.
  void FinishPrinter() {
    if (!printer_) return;
    printer_->Finish();
    while (console_.PollKey()) {
    }
  }

  // The search was ended by a failure elsewhere or a termination signal:
  // what was printed so far goes to the paper, as a line printer would have
  // printed it already. A failure of the printer here is not reported: the
  // failure that ended the search is the one the program shows.
  void FinishPrinterAfterFailure() noexcept {
    if (!printer_) return;
    try {
      printer_->Finish();
    } catch (...) {
    }
  }

 private:
  Program& program_;
  Console& console_;
  std::string_view key_;
  LineWriter* output_;
  std::unique_ptr<Printer> printer_;
};

}  // namespace

void SearchList(Program& program, char kindLetter, std::string_view typedKey, const ScanOptions& options) {
  SharedState& state = program.state;
  ResultFiles files;
  files.Open(state);

  const auto search = PrepareSearchKey(kindLetter, typedKey);
  if (!search) {
    files.StartEmpty();
    files.Close();
    return;
  }

  ScanOutput out(program, *search, typedKey, files.output ? &*files.output : nullptr);
  out.ShowSearching(" Hit space to stop");
  // On the terminal before the first read or write, either of which may wait
  // (a list that is a pipe, an output pipe whose reader is slow).
  program.console.Show();

  try {
    state.lastFileOpened = state.inputFileName;
    LineReader list = LineReader::Open(OpenListPath(state.inputFileName));
    // A list that is a pipe may keep the scan waiting: keys act there as they
    // do between two lines.
    list.CheckWhileWaiting([&out] { return out.ContinueAfterLine(); });
    files.StartEmpty();
    RunScan(list, search->kind, search->key, files.output ? &*files.output : nullptr,
            files.remaining ? &*files.remaining : nullptr, out, options);
    files.Close();
  } catch (...) {
    out.FinishPrinterAfterFailure();
    throw;
  }
  out.FinishPrinter();
}

}  // namespace tarnwell
