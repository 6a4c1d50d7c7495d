/*
 * Starts a program on a pseudo-terminal and feeds what it writes to a libvterm screen, which tests
 * then read cell by cell. pump() is the one place that takes output in: it keeps the raw bytes,
 * passes them to the emulator and sends the emulator's replies back as input. The waiting methods
 * drive it, so the screen, cursor and bell count stand still between calls to them. Callers count
 * rows and columns from 1, libvterm from 0, and the conversion is made here at each access. The
 * exit status, once collected, is kept for later calls and for the destructor.
 */
#include "e2e/pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "support/child_start.h"

namespace tarnwell::e2e {
namespace {

// Appends one code point as one to four UTF-8 bytes, the lead byte first and six bits in each byte
// after it. U+2502 takes the three-byte branch: 0xE0|2, 0x80|0x14, 0x80|2 gives E2 94 82.
void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A small, fixed environment, so that nothing of the caller's (LINES,
// COLUMNS, a tmux session, the locale) changes what the program does. HOME
// and CUPS_SERVERROOT are the test binary's sealed ones.
std::vector<std::string> ChildEnvironment(const PtyScreen::Options& options) {
  const char* path = std::getenv("PATH");
  const char* home = std::getenv("HOME");
  const char* serverRoot = std::getenv("CUPS_SERVERROOT");
  std::vector<std::string> env = {
      std::string("PATH=") + (path ? path : "/usr/bin:/bin"),
      std::string("HOME=") + (home ? home : "/"),
      std::string("CUPS_SERVERROOT=") + (serverRoot ? serverRoot : "/nonexistent"),
      "TERM=" + options.term,
      "LANG=C.UTF-8",
      "LC_ALL=C.UTF-8",
  };
  for (const std::string& entry : options.env) {
    const std::size_t eq = entry.find('=');
    // The name keeps its "=", so "TERM=" cannot also match an entry such as "TERMINFO=x". The old
    // entry goes first in either case; "TERM=vt100" is then added, while a bare "TERM=" adds
    // nothing and so unsets it.
    const std::string name = entry.substr(0, eq + 1);
    std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
    if (eq != std::string::npos && eq + 1 < entry.size()) env.push_back(entry);
  }
  return env;
}

}  // namespace

// Defined here so that the header needs no vterm.h. libvterm keeps a pointer to the table, not a
// copy, so the table has to live as long as the terminal.
struct PtyScreen::Callbacks {
  VTermScreenCallbacks screen{};
  static int OnBell(void* user) {
    ++static_cast<PtyScreen*>(user)->bells_;
    return 1;
  }
};

PtyScreen::PtyScreen(Options options)
    : rows_(options.rows), columns_(options.columns), callbacks_(std::make_unique<Callbacks>()) {
  std::vector<std::string> argv = {options.binary};
  argv.insert(argv.end(), options.args.begin(), options.args.end());

  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  int far = -1;
  // The size is set as the pair is opened, before the program exists, so its first size query
  // already gives the right answer.
  if (openpty(&master_, &far, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  }
  // Neither end leaks into other children; the child gets the far end as
  // its standard streams.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(far, F_SETFD, FD_CLOEXEC);
  try {
    child_ = test::StartChild({.argv = std::move(argv),
                               .env = ChildEnvironment(options),
                               .workDir = options.workDir,
                               .terminal = far,
                               .unprivileged = options.unprivileged});
  } catch (...) {
    // The destructor does not run when a constructor throws, so both ends are closed by hand.
    close(far);
    close(master_);
    throw;
  }
  // While this process held the far end open, reading the master would never report that the
  // program had closed its side.
  close(far);

  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  callbacks_->screen.bell = &Callbacks::OnBell;
  vterm_screen_set_callbacks(screen_, &callbacks_->screen, this);
  // As real terminals do: a program that draws on the alternate screen loses
  // it at its end.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

PtyScreen::~PtyScreen() {
  // A collected status means the pid is no longer ours and may belong to another process, so only
  // an uncollected child is killed. The waitpid then keeps it from staying behind as a zombie.
  if (!status_ && child_ > 0) {
    kill(child_, SIGKILL);
    int ignored = 0;
    waitpid(child_, &ignored, 0);
  }
  if (master_ >= 0) close(master_);
  // Frees the screen layer too, so screen_ needs no release of its own.
  if (vt_ != nullptr) vterm_free(vt_);
}

void PtyScreen::Type(std::string_view bytes) {
  while (!bytes.empty()) {
    // A terminal may take only part of the bytes; the loop sends the rest.
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("cannot type into the terminal");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool PtyScreen::pump(int waitMs) {
  pollfd watch{master_, POLLIN, 0};
  if (poll(&watch, 1, waitMs) <= 0) return false;
  char buffer[65536];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  // After the close, poll returns at once each time. The short sleep keeps a waiting caller from
  // spinning until its deadline.
  if (n <= 0) {
    // The program has closed the terminal (EIO): nothing more will come.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(waitMs, 5)));
    return false;
  }
  output_.append(buffer, static_cast<std::size_t>(n));
  vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
  // The parser has just queued any replies, and a program that asked may be blocked until it reads
  // them.
  answerQueries();
  return true;
}

// Replies the terminal owes to queries (cursor position, device attributes).
void PtyScreen::answerQueries() {
  char reply[256];
  for (std::size_t n; (n = vterm_output_read(vt_, reply, sizeof reply)) > 0;) {
    Type(std::string_view(reply, n));
  }
}

std::string PtyScreen::Text(int row, int column, int length) {
  std::string out;
  // `c` counts from 0 and stops at the right edge: column 79, length 5 on 80 columns reads cells
  // 78 and 79 only.
  for (int c = column - 1; c < std::min(columns_, column - 1 + length); ++c) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, c}, &cell);
    if (cell.chars[0] == 0) {
      out += ' ';
      continue;
    }
    // A cell holds a base character and any combining marks, ended by 0 unless the array is full.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) AppendUtf8(out, cell.chars[i]);
    // A double-width character is added once and the cell it also covers is skipped, so the text
    // can have fewer characters than cells.
    if (cell.width > 1) c += cell.width - 1;
  }
  return out;
}

std::string PtyScreen::Row(int row) { return Text(row, 1, columns_); }

int PtyScreen::Foreground(int row, int column) {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  // Tested first, because a default colour also carries an indexed or RGB value. An RGB colour set
  // by the program gives -2.
  if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) return -1;
  return VTERM_COLOR_IS_INDEXED(&cell.fg) ? cell.fg.indexed.idx : -2;
}

int PtyScreen::Background(int row, int column) {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  if (VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) return -1;
  return VTERM_COLOR_IS_INDEXED(&cell.bg) ? cell.bg.indexed.idx : -2;
}

bool PtyScreen::Bold(int row, int column) {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.attrs.bold != 0;
}

std::pair<int, int> PtyScreen::Cursor() {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return {pos.row + 1, pos.col + 1};
}

int PtyScreen::bells() { return bells_; }

bool PtyScreen::LineMode() {
  termios modes{};
  // On Linux the master side reports the modes the program set on its end.
  if (tcgetattr(master_, &modes) != 0) return false;
  // Both flags must be on; a program that turned off echo alone does not count as line mode.
  return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

std::string PtyScreen::Dump() {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    std::string line = Row(r);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Rows below 10 are padded to keep the bars aligned; an empty row 7 gives " 7|".
    out += (r < 10 ? " " : "") + std::to_string(r) + "|" + line + "\n";
  }
  const auto [row, column] = Cursor();
  out += "cursor " + std::to_string(row) + "," + std::to_string(column) + "\n";
  return out;
}

bool PtyScreen::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Tested before the clock, so a zero timeout still checks once and the last output read is
    // still judged.
    if (done()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    // Slices of at most 20 ms let `done` be asked again even when no output arrives.
    pump(static_cast<int>(std::min<long long>(left.count(), 20)));
  }
}

bool PtyScreen::WaitForRow(int row, std::string_view text, std::chrono::milliseconds timeout) {
  return WaitFor([&] { return Row(row).find(text) != std::string::npos; }, timeout);
}

bool PtyScreen::WaitForText(int row, int column, std::string_view text, std::chrono::milliseconds timeout) {
  return WaitFor(
      [&] {
        const std::string shown = Row(row);
        // Columns count cells; find the byte offset of `column` in the UTF-8 row.
        std::size_t offset = 0;
        // Each step passes one lead byte and its continuation bytes: for column 2 of "│ab" the
        // offset goes from 0 to 3. It stops at the row's size at the latest, which compare()
        // accepts; beyond that it would throw.
        for (int c = 1; c < column && offset < shown.size(); ++c) {
          do ++offset;
          while (offset < shown.size() && (static_cast<unsigned char>(shown[offset]) & 0xC0) == 0x80);
        }
        return shown.compare(offset, text.size(), text) == 0;
      },
      timeout);
}

bool PtyScreen::WaitForOutput(std::string_view bytes, std::chrono::milliseconds timeout) {
  // Searches from the program's start, so bytes already seen satisfy it at once.
  return WaitFor([&] { return output_.find(bytes) != std::string::npos; }, timeout);
}

void PtyScreen::Settle(std::chrono::milliseconds quiet) {
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  // Each read starts the quiet period anew; the two-second deadline ends the wait for a program
  // that never stops writing.
  while (pump(static_cast<int>(quiet.count())) && Clock::now() < deadline) {
  }
}

void PtyScreen::Resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The kernel tells the program with SIGWINCH. The emulator is resized before the next pump, so
  // the redraw is laid out at the new size.
  ioctl(master_, TIOCSWINSZ, &size);
  vterm_set_size(vt_, rows, columns);
  rows_ = rows;
  columns_ = columns;
}

void PtyScreen::Signal(int signal) { kill(child_, signal); }

std::optional<int> PtyScreen::WaitExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!status_) {
    int status = 0;
    // Polled without blocking, with pump() in between: a program whose output nobody reads fills
    // the terminal's buffer and cannot reach its end.
    if (waitpid(child_, &status, WNOHANG) == child_) {
      status_ = status;
      break;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    pump(10);
  }
  // Drains what was still buffered at the end, until 20 ms pass without output or the terminal
  // reports its close.
  while (pump(20)) {
  }
  return status_;
}

}  // namespace tarnwell::e2e
