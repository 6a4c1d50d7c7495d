#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace tarnwell::e2e {

// Keys as an xterm sends them in normal cursor-key mode.
namespace keys {
inline constexpr std::string_view kLeft = "\x1b[D";
inline constexpr std::string_view kRight = "\x1b[C";
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kEnd = "\x1b[F";
inline constexpr std::string_view kInsert = "\x1b[2~";
inline constexpr std::string_view kDelete = "\x1b[3~";
inline constexpr std::string_view kCtrlLeft = "\x1b[1;5D";
inline constexpr std::string_view kCtrlRight = "\x1b[1;5C";
inline constexpr std::string_view kCtrlEnd = "\x1b[1;5F";
inline constexpr std::string_view kF1 = "\x1bOP";
inline constexpr std::string_view kEscape = "\x1b";
inline constexpr std::string_view kBackspace = "\x7f";
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kCtrlC = "\x03";
}  // namespace keys

// A program run in a pseudo-terminal whose output is read by libvterm, so a
// test can look at the screen a user would see: text, colours and cursor.
class PtyScreen {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kDefaultWait{3000};

  struct Options {
    std::string binary{};
    std::vector<std::string> args{};
    std::filesystem::path workDir{};
    std::string term = "xterm-256color";
    // Extra or replaced environment entries ("NAME=value"; "NAME=" unsets).
    std::vector<std::string> env{};
    int rows = 25;
    int columns = 80;
    // Runs the program as an ordinary user when the test runs as root.
    bool unprivileged = false;
  };

  explicit PtyScreen(Options options);
  ~PtyScreen();
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  // Sends bytes as typed on the keyboard.
  void Type(std::string_view bytes);

  // The text of row `row` (from 1), one character per cell, cells never
  // written shown as blanks, in UTF-8.
  std::string Row(int row);
  // `length` cells of a row from `column` (from 1).
  std::string Text(int row, int column, int length);
  // Colour indices as libvterm reports them (ANSI order: 1 red, 4 blue,
  // 8 to 15 bright); -1 for the terminal's default colour.
  int Foreground(int row, int column);
  int Background(int row, int column);
  bool Bold(int row, int column);
  // Row and column, from 1.
  std::pair<int, int> Cursor();
  int bells();
  // Whether the terminal is in its line-by-line mode with echo, as a shell
  // expects it (the program's raw mode undone).
  bool LineMode();
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // The whole screen, one line per row, for failure messages.
  std::string Dump();

  // Reads output until `done` holds or the time is up; returns `done()`.
  bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = kDefaultWait);
  // Until row `row` contains `text`.
  bool WaitForRow(int row, std::string_view text, std::chrono::milliseconds timeout = kDefaultWait);
  // Until `text` starts at `column` of `row`.
  bool WaitForText(int row, int column, std::string_view text,
                   std::chrono::milliseconds timeout = kDefaultWait);
  // Until the program has written `bytes` (as they are, escape sequences
  // included) since it started.
  bool WaitForOutput(std::string_view bytes, std::chrono::milliseconds timeout = kDefaultWait);
  // The program's process.
  pid_t pid() const { return child_; }
  // Everything the program has written to the terminal so far.
  const std::string& output() const { return output_; }
  // Until the screen has been quiet for `quiet` (after a key that changes
  // nothing visible).
  void Settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(100));

  void Resize(int rows, int columns);
  void Signal(int signal);
  // The wait status of the ended program (decode with WIFEXITED etc.), or
  // nothing when it is still running after `timeout`. Output written before
  // the end is read first.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout = kDefaultWait);

 private:
  // Reads what the program wrote within `waitMs` into the terminal; false
  // when nothing came.
  bool pump(int waitMs);
  void answerQueries();

  int rows_;
  int columns_;
  int master_ = -1;
  pid_t child_ = -1;
  std::optional<int> status_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int bells_ = 0;
  std::string output_;
  struct Callbacks;
  std::unique_ptr<Callbacks> callbacks_;
};

}  // namespace tarnwell::e2e
