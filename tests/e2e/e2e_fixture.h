#pragma once
// Shared pieces of the whole-program tests: a scratch directory that is the
// program's current directory, the program started there in a 25x80 pty, the
// dialogue steps a user goes through, and exact expectations for whole rows.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/pty_screen.h"
#include "io/unique_fd.h"
#include "support/sample_list.h"
#include "support/temp_tree.h"
#include "core/search_kinds.h"

namespace tarnwell::e2e {

inline constexpr std::string_view kTitle = "Tarnwell V2.13B, Corvina search program";
inline constexpr std::string_view kThanks = "Thank you for using";
inline constexpr std::string_view kListPrompt =
    "Enter complete Path\\Filename.ext of the file to be searched or [#]";
inline constexpr std::string_view kQuitHint = "Hit <Enter> with no Filename to quit";
inline constexpr std::string_view kOutputPrompt =
    "Enter complete Path\\Filename.ext of the file to be produced or [#]";
inline constexpr std::string_view kScreenOnlyHint = "Hit <Enter> for screen output only";
inline constexpr std::string_view kRemainingQuestion =
    "Do you want to produce a file of the remaining data records not used";
inline constexpr std::string_view kYesNoQuit = "<Y>es <N>o <Q>uit";
inline constexpr std::string_view kRemainingPrompt =
    "Enter complete Path\\Filename.ext of the remaining file to be produced";
inline constexpr std::string_view kConfirmQuestion = "Are these Path/Files OK ? <Y>es <N>o <Q>uit ?";
// The menu line, made from the table of kinds (its exact text is checked in
// search_menu_test.cpp).
inline const std::string kMenu = [] {
  std::string line = "Search for";
  for (const SearchKindRow& kind : kSearchKinds) line += " " + std::string(kind.menuWord);
  return line + " <Q>uit ?";
}();
inline constexpr std::string_view kPrinterOffLabel = "<T>oggle Line Printer on";  // shown while off
inline constexpr std::string_view kPrinterOnLabel = "<T>oggle Line Printer off";  // shown while on
inline constexpr std::string_view kAnotherQuit = "<A>nother <Q>uit";
inline constexpr std::string_view kPauseQuestion = "Hit <Space> to continue <Q>uit processing ? ";
inline constexpr std::string_view kCrLf = "\r\n";
inline constexpr int kEntryColumn = 20;

// The sample list and its worked examples.
using test::AllSamples;
using test::SampleLine;
using test::SampleLines;
using test::SampleText;
using test::WorkedExample;
using test::WorkedExamples;

// A screen row as the program leaves it: `text` from `column`, blanks elsewhere.
inline std::string RowWith(std::string_view text, int column = 1) {
  std::string row(static_cast<std::size_t>(column - 1), ' ');
  row += text;
  if (row.size() < 80) row.append(80 - row.size(), ' ');
  return row;
}

// A text centred on its row: 40 minus half its length, halves to the even neighbour.
inline std::string CentredRow(std::string_view text) {
  const double column = std::nearbyint(40.0 - static_cast<double>(text.size()) / 2.0);
  return RowWith(text, static_cast<int>(column));
}

// Where the error trap puts its line, and the line itself.
inline constexpr int kErrorRow = 12;
inline constexpr int kErrorColumn = 12;
inline std::string ErrorRow(int number, std::string_view text) {
  return RowWith("Execution Error # " + std::to_string(number) + "  " + std::string(text), kErrorColumn);
}

inline const std::string& BlankRow() {
  static const std::string blank(80, ' ');
  return blank;
}

// One of the program's log entries, as the log holds it.
inline std::string LogEntry(int number, std::string_view lastFileOpened) {
  std::string entry = "*** Tarnwell *** Execution error # " + std::to_string(number) + "\r\n\r\n\r\n";
  if (!lastFileOpened.empty()) entry += "Last file opened " + std::string(lastFileOpened) + "\r\n";
  entry += std::string(66, '-') + "\r\n";
  return entry;
}

// The lines of a text ended by CR LF; a last line without one is kept with a
// "<no line end>" mark, so that comparing shows it.
inline std::vector<std::string> CrLfLinesOf(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find(kCrLf);
    if (end == std::string_view::npos) {
      lines.push_back(std::string(text) + "<no line end>");
      break;
    }
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + kCrLf.size());
  }
  return lines;
}

// A long list for scans that last: line i (from 1) is a state ZZ result,
// except every fourth, which is of state YY and goes to the remaining records.
struct LongList {
  std::vector<std::string> lines;
  std::vector<bool> result;
  std::string text;  // all lines, CR LF ended

  explicit LongList(int count) {
    for (int i = 1; i <= count; ++i) {
      const bool isResult = i % 4 != 0;
      const std::string number = std::to_string(1000000 + i);
      lines.push_back("QX" + number + "  .#RGN." + (isResult ? "ZZ" : "YY") + ".CTRY.CONT { LONGTOWN " +
                      (isResult ? "ZZ" : "YY") + " 99501 }");
      result.push_back(isResult);
      text += lines.back();
      text += kCrLf;
    }
  }

  std::vector<std::string> Results() const { return Pick(true); }

  // Checks that `output` and `remaining` hold whole CR LF lines that are
  // exactly the results and the other lines among the first K lines of the
  // list, in order, for some K; returns that K (0 when both are empty).
  std::size_t ExpectWholeLinesUpToTheStop(std::string_view output, std::string_view remaining) const {
    const std::vector<std::string> out = CrLfLinesOf(output);
    const std::vector<std::string> rest = CrLfLinesOf(remaining);
    const std::vector<std::size_t> resultAt = Positions(true);
    const std::vector<std::size_t> otherAt = Positions(false);
    if (out.size() > resultAt.size() || rest.size() > otherAt.size()) {
      ADD_FAILURE() << "more lines than the list has: " << out.size() << " and " << rest.size();
      return 0;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i] != lines[resultAt[i]]) {
        ADD_FAILURE() << "output line " << i + 1 << " is \"" << out[i] << "\"";
        return 0;
      }
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] != lines[otherAt[i]]) {
        ADD_FAILURE() << "remaining line " << i + 1 << " is \"" << rest[i] << "\"";
        return 0;
      }
    }
    // The last line written to either file: every line before it is in one of them.
    std::size_t stop = 0;
    if (!out.empty()) stop = std::max(stop, resultAt[out.size() - 1] + 1);
    if (!rest.empty()) stop = std::max(stop, otherAt[rest.size() - 1] + 1);
    const auto before = [&](const std::vector<std::size_t>& at) {
      return static_cast<std::size_t>(std::lower_bound(at.begin(), at.end(), stop) - at.begin());
    };
    EXPECT_EQ(out.size(), before(resultAt)) << "results missing before line " << stop;
    EXPECT_EQ(rest.size(), before(otherAt)) << "remaining lines missing before line " << stop;
    return stop;
  }

 private:
  std::vector<std::string> Pick(bool results) const {
    std::vector<std::string> picked;
    for (const std::size_t i : Positions(results)) picked.push_back(lines[i]);
    return picked;
  }
  std::vector<std::size_t> Positions(bool results) const {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (result[i] == results) at.push_back(i);
    return at;
  }
};

// A named pipe in place of a file the program writes. Without a reader the
// program's open fails at once; Open() gives it one. Once the pipe is full
// the program's writes wait until the test takes what it wrote, so a scan
// goes only as far as the test lets it; Hold() fills the pipe beforehand, so
// that even the first write waits (the test can look at the screen then).
class HeldFile {
 public:
  explicit HeldFile(std::filesystem::path path) : path_(std::move(path)) {
    if (::mkfifo(path_.c_str(), 0644) != 0) {
      throw std::runtime_error("mkfifo: " + std::string(std::strerror(errno)));
    }
  }
  // Read and write at once: never waits, and reading never meets an end of
  // file while the program may still write.
  void Open() { fd_.Reset(::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)); }
  // Opens it and fills it to the brim; the filler is not part of bytes().
  void Hold() {
    Open();
    const std::string filler(4096, '#');
    for (;;) {
      const ssize_t n = ::write(fd_.get(), filler.data(), filler.size());
      if (n > 0) fillerLeft_ += static_cast<std::size_t>(n);
      if (n <= 0 && errno != EINTR) break;
    }
  }

  // Closes the test's end: a program still writing then has no reader.
  void Close() { fd_.Reset(); }

  // Takes up to `most` of the bytes written so far, without waiting.
  void Take(std::size_t most = std::numeric_limits<std::size_t>::max()) {
    char buffer[16384];
    while (most > 0) {
      const ssize_t n = ::read(fd_.get(), buffer, std::min(sizeof buffer, most));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      const auto got = static_cast<std::size_t>(n);
      const std::size_t filler = std::min(got, fillerLeft_);
      fillerLeft_ -= filler;
      bytes_.append(buffer + filler, got - filler);
      most -= got;
    }
  }
  // Everything taken so far.
  const std::string& bytes() const { return bytes_; }

 private:
  std::filesystem::path path_;
  UniqueFd fd_;
  std::string bytes_;
  std::size_t fillerLeft_ = 0;
};

// Waits for `done` while taking at most `most` bytes of `held` per look, so
// that a program writing into it gets only as far as the test reads.
inline bool WaitTaking(PtyScreen& term, HeldFile& held, const std::function<bool()>& done,
                       std::chrono::milliseconds timeout = PtyScreen::kDefaultWait,
                       std::size_t most = std::size_t{64} << 10) {
  const auto deadline = PtyScreen::Clock::now() + timeout;
  for (;;) {
    held.Take(most);
    if (term.WaitFor(done, std::chrono::milliseconds(5))) return true;
    if (PtyScreen::Clock::now() >= deadline) return false;
  }
}

// The end of a program that may still be writing into `held`.
inline std::optional<int> WaitExitTaking(PtyScreen& term, HeldFile& held,
                                         std::chrono::milliseconds timeout = PtyScreen::kDefaultWait) {
  const auto deadline = PtyScreen::Clock::now() + timeout;
  for (;;) {
    held.Take();
    if (const auto status = term.WaitExit(std::chrono::milliseconds(5))) {
      held.Take();
      return status;
    }
    if (PtyScreen::Clock::now() >= deadline) return std::nullopt;
  }
}

// The scratch directory, the program run in it and the steps of its dialogue.
// Every Step helper types what the user would and waits until the screen that
// follows is there, failing the test (non-fatally) when it does not come.
class ProgramTest : public ::testing::Test {
 protected:
  // Starts a program in the scratch directory: the interactive program
  // unless `options` names another binary, in a 25x80 xterm unless it says
  // otherwise.
  std::unique_ptr<PtyScreen> Start(PtyScreen::Options options = {}) {
    if (options.binary.empty()) options.binary = TARNWELL_BINARY;
    if (options.workDir.empty()) options.workDir = tree_.root();
    return std::make_unique<PtyScreen>(std::move(options));
  }

  void Write(const std::string& name, std::string_view bytes) const { tree_.File(name, bytes); }
  std::string Read(const std::string& name) const { return tree_.Read(name); }
  bool Exists(const std::string& name) const {
    std::error_code ignored;
    return std::filesystem::symlink_status(tree_.root() / name, ignored).type() !=
           std::filesystem::file_type::not_found;
  }
  std::filesystem::path Path(const std::string& name) const { return tree_.root() / name; }

  static bool WaitCursor(PtyScreen& term, int row, int column,
                         std::chrono::milliseconds timeout = PtyScreen::kDefaultWait) {
    return term.WaitFor([&] { return term.Cursor() == std::make_pair(row, column); }, timeout);
  }

  // The first screen, waiting in the list-file entry.
  static void AwaitFirstScreen(PtyScreen& term) {
    EXPECT_TRUE(term.WaitFor([&] { return term.Row(25) == CentredRow(kQuitHint); })) << term.Dump();
    EXPECT_TRUE(WaitCursor(term, 12, kEntryColumn)) << term.Dump();
    EXPECT_EQ(term.Row(2), CentredRow(kTitle));
    EXPECT_EQ(term.Row(11), CentredRow(kListPrompt));
  }

  // Types the list file's name; waits for the output-name entry.
  static void EnterListFile(PtyScreen& term, std::string_view typed) {
    term.Type(typed);
    term.Type(keys::kEnter);
    EXPECT_TRUE(term.WaitFor([&] { return term.Row(14) == CentredRow(kOutputPrompt); })) << term.Dump();
    EXPECT_TRUE(WaitCursor(term, 15, kEntryColumn)) << term.Dump();
    EXPECT_EQ(term.Row(25), CentredRow(kScreenOnlyHint)) << term.Dump();
  }

  // Types the output name of a file that does not exist (or nothing, for
  // the screen only); waits for the remaining-records question.
  static void EnterNewOutputFile(PtyScreen& term, std::string_view typed) {
    term.Type(typed);
    term.Type(keys::kEnter);
    AwaitRemainingQuestion(term);
  }

  static void AwaitRemainingQuestion(PtyScreen& term) {
    EXPECT_TRUE(term.WaitFor([&] {
      return term.Row(18) == CentredRow(kRemainingQuestion) && term.Row(25) == CentredRow(kYesNoQuit);
    })) << term.Dump();
  }

  // Answers the remaining-records question: an empty name is N, anything else
  // Y and the name of a file that does not exist. Waits for the confirmation.
  static void ChooseRemainingFile(PtyScreen& term, std::string_view typed) {
    if (typed.empty()) {
      term.Type("n");
    } else {
      term.Type("y");
      EXPECT_TRUE(term.WaitFor([&] { return term.Row(18) == CentredRow(kRemainingPrompt); })) << term.Dump();
      EXPECT_TRUE(WaitCursor(term, 20, kEntryColumn)) << term.Dump();
      term.Type(typed);
      term.Type(keys::kEnter);
    }
    AwaitConfirmation(term);
  }

  static void AwaitConfirmation(PtyScreen& term) {
    EXPECT_TRUE(term.WaitFor([&] { return term.Row(25) == CentredRow(kConfirmQuestion); })) << term.Dump();
    EXPECT_TRUE(WaitCursor(term, 15, kEntryColumn)) << term.Dump();
  }

  // Confirms; waits for the search menu.
  static void Confirm(PtyScreen& term) {
    term.Type("y");
    AwaitMenu(term, kPrinterOffLabel);
  }

  static void AwaitMenu(PtyScreen& term, std::string_view printerLabel) {
    EXPECT_TRUE(term.WaitFor([&] {
      return term.Row(12) == CentredRow(kMenu) && term.Row(25) == CentredRow(printerLabel);
    })) << term.Dump();
    EXPECT_EQ(term.Row(2), CentredRow(kTitle));
  }

  // The whole file dialogue for files that do not exist yet, to the menu.
  static void ChooseFiles(PtyScreen& term, std::string_view list, std::string_view output,
                          std::string_view remaining) {
    AwaitFirstScreen(term);
    EnterListFile(term, list);
    EnterNewOutputFile(term, output);
    ChooseRemainingFile(term, remaining);
    Confirm(term);
  }

  // At the menu: picks the kind and waits in the key entry (row 13).
  static void PickKind(PtyScreen& term, std::string_view kindKey) {
    term.Type(kindKey);
    EXPECT_TRUE(WaitCursor(term, 13, kEntryColumn)) << term.Dump();
    EXPECT_EQ(term.Row(12).find("Search for"), std::string::npos) << term.Dump();
  }

  // Types the key without its Enter.
  static void TypeKey(PtyScreen& term, std::string_view typedKey) {
    term.Type(typedKey);
    if (!typedKey.empty()) {
      EXPECT_TRUE(term.WaitForText(13, kEntryColumn, typedKey)) << term.Dump();
    }
  }

  // Runs a search from the menu and waits for the question after it.
  static void Search(PtyScreen& term, std::string_view kindKey, std::string_view typedKey,
                     std::chrono::milliseconds timeout = PtyScreen::kDefaultWait) {
    PickKind(term, kindKey);
    TypeKey(term, typedKey);
    term.Type(keys::kEnter);
    AwaitAnotherQuestion(term, timeout);
  }

  // From the menu: starts a state ZZ search whose output file is `output`,
  // and takes a MiB of it, so that the scan is surely well under way.
  static void StartStateSearchWritingAMiB(PtyScreen& term, HeldFile& output) {
    PickKind(term, "s");
    TypeKey(term, "ZZ");
    term.Type(keys::kEnter);
    EXPECT_TRUE(WaitTaking(term, output, [&] { return output.bytes().size() >= (std::size_t{1} << 20); }))
        << term.Dump();
  }

  static void AwaitAnotherQuestion(PtyScreen& term,
                                   std::chrono::milliseconds timeout = PtyScreen::kDefaultWait) {
    EXPECT_TRUE(term.WaitFor([&] { return term.Row(25) == CentredRow(kAnotherQuit); }, timeout))
        << term.Dump();
  }

  // Whether the program exited normally with status 0.
  static ::testing::AssertionResult ExitedNormally(const std::optional<int>& status, PtyScreen& term) {
    if (!status) return ::testing::AssertionFailure() << "still running\n" << term.Dump();
    if (!WIFEXITED(*status)) {
      return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(*status) << "\n" << term.Dump();
    }
    if (WEXITSTATUS(*status) != 0) {
      return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(*status) << "\n" << term.Dump();
    }
    return ::testing::AssertionSuccess();
  }
  static ::testing::AssertionResult EndedNormally(PtyScreen& term) {
    return ExitedNormally(term.WaitExit(), term);
  }
  // Whether the program exited with status 1, as it does after a trapped failure.
  static ::testing::AssertionResult ExitedWithFailure(const std::optional<int>& status, PtyScreen& term) {
    if (!status) return ::testing::AssertionFailure() << "still running\n" << term.Dump();
    if (!WIFEXITED(*status)) {
      return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(*status) << "\n" << term.Dump();
    }
    if (WEXITSTATUS(*status) != 1) {
      return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(*status) << "\n" << term.Dump();
    }
    return ::testing::AssertionSuccess();
  }

  // The exit screen after the end: the fresh line the program leaves for the
  // shell has moved it up one row, so rows 2, 4 and 25 are now 1, 3 and 24.
  static void ExpectExitScreen(PtyScreen& term, const std::string& statusRow) {
    EXPECT_EQ(term.Row(1), CentredRow(kThanks)) << term.Dump();
    EXPECT_EQ(term.Row(3), CentredRow(kTitle)) << term.Dump();
    for (const int row : {2, 4, 12, 13, 23}) EXPECT_EQ(term.Row(row), BlankRow()) << "row " << row;
    EXPECT_EQ(term.Row(24), statusRow) << term.Dump();
    EXPECT_EQ(term.Cursor(), std::make_pair(25, 1));
    EXPECT_TRUE(term.LineMode());
  }

  // The exit screen after a trapped failure, moved up one row like the
  // other: rows 2 and 4, the error line of row 12 and row 25 kept, every
  // other row blank.
  static void ExpectFailureExitScreen(PtyScreen& term, const std::string& errorRow,
                                      const std::string& statusRow) {
    for (int row = 1; row <= 23; ++row) {
      std::string expected = BlankRow();
      if (row == 1) expected = CentredRow(kThanks);
      if (row == 3) expected = CentredRow(kTitle);
      if (row == 11) expected = errorRow;
      EXPECT_EQ(term.Row(row), expected) << "row " << row + 1 << " of the exit screen\n" << term.Dump();
    }
    EXPECT_EQ(term.Row(24), statusRow) << term.Dump();
    EXPECT_EQ(term.Cursor(), std::make_pair(25, 1));
    EXPECT_TRUE(term.LineMode());
  }

  test::TempTree tree_;
};

}  // namespace tarnwell::e2e
