#include "term/ncurses_terminal.h"

#include "core/cp437.h"
#include "core/screen.h"
#include "core/shell_quote.h"
#include "io/signal_watch.h"
#include "io/unique_fd.h"
#include "io/write_all.h"
#include "term/console_tone.h"
#include "term/fault_restore.h"
#include "term/key_decoder.h"
#include "term/too_small_notice.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// ncursesw's wide-character calls (setcchar, wget_wch); curses' function
// macros (scroll, erase, ...) stay out of the way of the program's names.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace tarnwell {

int CursesColour(int paletteColour) {
  // Text palette: black, blue, green, cyan, red, magenta, brown, light grey.
  static constexpr std::array<int, 8> kCurses = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                                 COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return kCurses[static_cast<std::size_t>(paletteColour & 7)];
}

namespace {

constexpr int kSequenceGapMs = 25;                   // longest gap inside one key sequence
constexpr std::int64_t kRedrawNs = 40'000'000;       // scan output: a redraw at most this often
constexpr std::int64_t kInputCheckNs = 4'000'000;    // scan keyboard check: at most this often
constexpr int kPrivateKeyBase = 0x4000;              // define_key codes, clear of those ncurses assigns
constexpr int kSpuriousWakeLimit = 10000;            // "readable" without any input: the terminal is gone
constexpr std::int64_t kResizeWaitNs = 250'000'000;  // how long a terminal may take to grow
constexpr int kResizeLookMs = 10;                    // how often the size is looked at meanwhile
constexpr std::uint8_t kCtrlC = 3;

std::int64_t NowNs() {
  timespec t{};
  // The coarse clock costs next to nothing; a few milliseconds of grain are plenty here.
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

const char* Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0') return nullptr;
  return value;
}

// A terminfo string as bytes for a terminal emulator: padding ("$<5>") dropped.
std::string WithoutPadding(std::string_view cap) {
  std::string out;
  for (std::size_t i = 0; i < cap.size(); ++i) {
    if (cap[i] == '$' && i + 1 < cap.size() && cap[i + 1] == '<') {
      const std::size_t close = cap.find('>', i);
      if (close != std::string_view::npos) {
        i = close;
        continue;
      }
    }
    out += cap[i];
  }
  return out;
}

// Control bytes for the terminal, outside curses' own output. A terminal
// that has gone away, or a termination on its way, leaves nothing more to do:
// this also runs while the session ends, where nothing may throw.
void SendToTerminal(int fd, std::string_view bytes) noexcept {
  try {
    static_cast<void>(WriteAll(fd, bytes));
  } catch (...) {
  }
}

// The character type is the terminal's encoding, which ncursesw follows; the
// other categories stay C, so that nothing else the program does depends on
// the locale. Glyphs above 127 need UTF-8: a locale left at plain C (no LANG
// set, as in many service and container shells) gets the UTF-8 variant of C.
void ChooseLocale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  if (ctype != nullptr && (std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0)) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

// The window-manipulation request to resize the text area, as xterm honours
// it when its resource allowWindowOps is true: at least 80x25, never smaller
// than it is now.
std::string GrowRequest(int rows, int columns) {
  return "\x1b[8;" + std::to_string(std::max(rows, Screen::kRows)) + ";" +
         std::to_string(std::max(columns, Screen::kColumns)) + "t";
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Why the terminal cannot be used, when ncurses refuses its type.
std::string UnusableTerminalType() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return "the terminal type (TERM) is not set";
  return "cannot use the terminal type " + ShellQuoted(term);
}

FilePtr OpenDuplicate(int fd, const char* mode) {
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (copy < 0)
    throw std::runtime_error(std::string("cannot duplicate the terminal descriptor: ") +
                             std::strerror(errno));
  FILE* f = fdopen(copy, mode);
  if (f == nullptr) {
    close(copy);
    throw std::runtime_error("cannot open the terminal descriptor");
  }
  return FilePtr(f);
}

}  // namespace

class NcursesTerminal::Session {
 public:
  Session(int inputFd, int outputFd);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  KeyEvent WaitKey(const Screen& screen);
  std::optional<KeyEvent> TakeKey(const Screen& screen);
  void Show(const Screen& screen) { Render(screen, false); }
  void Bell() { beep(); }
  void ErrorTone() {
    if (!SoundConsoleTone(outputFd_, 2000, 55)) Bell();
  }

 private:
  struct Input {
    bool keyCode;  // an ncurses KEY_ code rather than a character
    wint_t value;
  };

  void StayOnMainScreen();
  void RegisterKeys();
  std::optional<KeyEvent> SignalKey();
  std::optional<Input> ReadInput(int waitMs, const SignalsHeldOutsideWaits* held = nullptr);
  void Unread(const Input& input);
  std::optional<KeyEvent> Translate(const Input& input, const Screen& screen);
  KeyEvent EscapeKey();
  KeyEvent DropStringSequence(const Input& introducer);
  std::optional<KeyEvent> AtNotice(std::optional<KeyEvent> key);
  static bool Fits() { return LINES >= Screen::kRows && COLS >= Screen::kColumns; }
  bool AskForRoom();
  void Render(const Screen& screen, bool force);
  void DrawNotice();
  void CellStyle(const Cell& cell, attr_t& attrs, short& pair);

  // Declared first so that the handlers are in place before curses starts
  // and removed only after it has ended.
  SignalWatch signals_;
  int inputFd_;
  int outputFd_;
  FilePtr in_;
  FilePtr out_;
  SCREEN* curses_ = nullptr;
  // Installed before newterm changes the terminal, removed after endwin.
  std::optional<FaultRestore> faults_;
  KeyDecoder decoder_;
  bool colours_ = false;
  bool brightColours_ = false;  // 16 colours; otherwise bold stands for bright
  std::array<short, 16 * 8> pairs_{};
  short nextPair_ = 1;
  const Screen* drawn_ = nullptr;
  std::uint64_t drawnVersion_ = 0;
  bool showingNotice_ = false;
  const TerminalHost host_ = HostFromEnvironment();
  std::pair<int, int> askedAt_{0, 0};  // the size at the last request to grow
  std::int64_t lastRender_ = 0;
  std::int64_t lastInputCheck_ = 0;
  bool hungUp_ = false;
};

NcursesTerminal::Session::Session(int inputFd, int outputFd)
    : inputFd_(inputFd),
      outputFd_(outputFd),
      in_(OpenDuplicate(inputFd, "r")),
      out_(OpenDuplicate(outputFd, "w")) {
  ChooseLocale();
  // The mode the terminal is in now, for a fault to put back: taken before
  // newterm, which already puts the terminal in cbreak mode without echo.
  if (termios shellMode{}; tcgetattr(outputFd, &shellMode) == 0) faults_.emplace(outputFd, shellMode, "\r\n");
  // A lone Escape must act at once, not after ncurses' default second.
  set_escdelay(kSequenceGapMs);
  curses_ = newterm(nullptr, out_.get(), in_.get());
  if (curses_ == nullptr) {
    // ncurses does not say why. Where no descriptor is left, the terminal
    // description could not even be opened: no fault of the terminal type.
    const UniqueFd probe(fcntl(inputFd, F_DUPFD_CLOEXEC, 3));
    if (!probe.valid() && (errno == EMFILE || errno == ENFILE))
      throw std::runtime_error(std::strerror(errno));
    throw std::runtime_error(UnusableTerminalType());
  }
  set_term(curses_);
  // Without cursor addressing (TERM=dumb) only the last row could be drawn.
  if (Capability("cup") == nullptr) {
    endwin();
    delscreen(curses_);
    throw std::runtime_error(UnusableTerminalType());
  }
  StayOnMainScreen();
  if (faults_) {
    std::string reset;
    for (const char* name : {"sgr0", "cnorm"}) {
      if (const char* text = Capability(name)) reset += WithoutPadding(text);
    }
    faults_->SetResetText(reset + "\r\n");
  }
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  if (has_colors() && start_color() == OK) {
    use_default_colors();
    colours_ = true;
    brightColours_ = COLORS >= 16;
  }
  RegisterKeys();
}

NcursesTerminal::Session::~Session() {
  endwin();
  // The shell's prompt goes on a fresh line below the 25 rows (scrolling
  // one row off the top where the terminal has exactly 25).
  if (drawn_ != nullptr && !showingNotice_) {
    const char* move = Capability("cup");
    std::string tail;
    const char* there = move != nullptr ? tiparm(move, std::min(Screen::kRows, LINES) - 1, 0) : nullptr;
    if (there != nullptr) tail = WithoutPadding(there);
    tail += "\r\n";
    SendToTerminal(outputFd_, tail);
  }
  delscreen(curses_);
}

// Drawing goes to the terminal's main screen, as on a console: what the
// program showed last stays readable after it has ended. newterm has queued
// the switch to the alternate screen where the terminal has one: send it and
// switch back at once. Then both strings are emptied in the loaded terminal
// description, so that neither endwin nor a resume after a suspension
// switches again. (Assigning to the terminfo variables would not do: ncurses
// reads its own copy of the table; the strings themselves are shared.)
void NcursesTerminal::Session::StayOnMainScreen() {
  char* enter = tigetstr("smcup");
  char* leave = tigetstr("rmcup");
  const auto present = [](const char* cap) { return cap != nullptr && cap != reinterpret_cast<char*>(-1); };
  if (!present(enter) || !present(leave)) return;
  wrefresh(stdscr);  // sends the queued switch-in before ours
  SendToTerminal(outputFd_, WithoutPadding(leave));
  enter[0] = '\0';
  leave[0] = '\0';
  clearok(curscr, TRUE);
}

void NcursesTerminal::Session::RegisterKeys() {
  static constexpr std::array<std::pair<const char*, NamedKey>, 4> kCtrlCapabilities = {{
      {"kLFT5", NamedKey::CtrlLeft},
      {"kRIT5", NamedKey::CtrlRight},
      {"kEND5", NamedKey::CtrlEnd},
      {"kHOM5", NamedKey::CtrlHome},
  }};
  // Their codes are assigned at run time and differ between terminal types.
  for (const auto& [name, key] : kCtrlCapabilities) {
    const char* sequence = Capability(name);
    if (sequence == nullptr) continue;
    if (const int code = key_defined(sequence); code > 0) decoder_.Bind(code, key);
  }
  int next = kPrivateKeyBase;
  for (const std::string_view tail : CommonKeySequences()) {
    const std::string sequence = "\x1b" + std::string(tail);
    // Known already, or in the way of a longer known one: leave it.
    if (key_defined(sequence.c_str()) != 0) continue;
    const KeyEvent key = DecodeEscapeSequence(tail);
    if (define_key(sequence.c_str(), next) == OK) decoder_.Bind(next++, key.named);
  }
}

std::optional<KeyEvent> NcursesTerminal::Session::SignalKey() {
  if (const int sig = signals_.endRequest(); sig != 0) throw TerminationRequest{sig};
  if (hungUp_) throw TerminationRequest{SIGHUP};
  if (signals_.TakeInterrupt()) return KeyEvent::Named(NamedKey::Break);
  return std::nullopt;
}

// One character or key code from ncurses, waiting up to `waitMs` for it
// (-1: until it comes; `held` lets the signals in only while it waits).
// Nothing after the wait, a signal, or a hang-up (noted in hungUp_).
std::optional<NcursesTerminal::Session::Input> NcursesTerminal::Session::ReadInput(
    int waitMs, const SignalsHeldOutsideWaits* held) {
  for (int spurious = 0;;) {
    wint_t value = 0;
    const int kind = wget_wch(stdscr, &value);
    if (kind == KEY_CODE_YES) return Input{true, value};
    if (kind == OK) return Input{false, value};
    // Waiting in poll rather than in ncurses lets a hang-up be seen.
    pollfd watch{inputFd_, POLLIN, 0};
    const int ready = held != nullptr ? held->Poll(&watch, 1, waitMs) : poll(&watch, 1, waitMs);
    if (ready <= 0) return std::nullopt;  // time is up, or a signal came
    if ((watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 || ++spurious > kSpuriousWakeLimit) {
      hungUp_ = true;
      return std::nullopt;
    }
  }
}

void NcursesTerminal::Session::Unread(const Input& input) {
  if (input.keyCode) {
    ungetch(static_cast<int>(input.value));
  } else {
    unget_wch(static_cast<wchar_t>(input.value));
  }
}

std::optional<KeyEvent> NcursesTerminal::Session::Translate(const Input& input, const Screen& screen) {
  if (input.keyCode) {
    if (input.value == KEY_RESIZE) {
      Render(screen, true);
      return std::nullopt;
    }
    return decoder_.DecodeKeyCode(static_cast<int>(input.value));
  }
  if (input.value == 27) return EscapeKey();
  const auto key = KeyDecoder::DecodeChar(static_cast<char32_t>(input.value));
  if (!key) Bell();  // a character the code page does not have
  return key;
}

// ESC alone is the Escape key. Followed at once by '[' or 'O' it starts a key
// sequence that ncurses did not recognise; that is read whole and decoded,
// so that its bytes never arrive as typed characters. Followed at once by
// another printable character it is Alt with that key, which has no
// character: the line must not lose its text to an Escape.
KeyEvent NcursesTerminal::Session::EscapeKey() {
  const auto next = ReadInput(0);
  if (!next) return KeyEvent::Char(27);
  if (!next->keyCode && StartsStringSequence(next->value)) return DropStringSequence(*next);
  if (!next->keyCode && next->value > 0x20 && next->value < 0x7F && next->value != '[' &&
      next->value != 'O') {
    return KeyEvent::Named(NamedKey::Other);
  }
  if (next->keyCode || (next->value != '[' && next->value != 'O')) {
    Unread(*next);
    return KeyEvent::Char(27);
  }
  std::string tail(1, static_cast<char>(next->value));
  while (!EscapeSequenceComplete(tail)) {
    const auto more = ReadInput(kSequenceGapMs);
    if (!more) break;
    if (more->keyCode || more->value < 0x20 || more->value > 0x7E) {
      Unread(*more);
      break;
    }
    tail += static_cast<char>(more->value);
  }
  return DecodeEscapeSequence(tail);
}

// The rest of a string sequence (an OSC or DCS the terminal sent), up to its
// terminator or a pause in the input: none of it is typed text.
KeyEvent NcursesTerminal::Session::DropStringSequence(const Input& introducer) {
  std::u32string tail(1, static_cast<char32_t>(introducer.value));
  while (!StringSequenceComplete(tail)) {
    const auto more = ReadInput(kSequenceGapMs);
    if (!more) break;
    if (!more->keyCode) tail += static_cast<char32_t>(more->value);
  }
  return KeyEvent::Named(NamedKey::Other);
}

KeyEvent NcursesTerminal::Session::WaitKey(const Screen& screen) {
  Render(screen, false);
  // A signal that comes after the look at the flags ends the wait: the
  // program sleeps until a key or a signal, with no timer.
  const SignalsHeldOutsideWaits held;
  for (;;) {
    if (const auto key = SignalKey()) return *key;
    if (const auto input = ReadInput(-1, &held)) {
      if (const auto key = AtNotice(Translate(*input, screen))) return *key;
    }
  }
}

std::optional<KeyEvent> NcursesTerminal::Session::TakeKey(const Screen& screen) {
  if (const auto key = SignalKey()) return key;
  // Called between two lines of a scan: the clock keeps redraws and keyboard
  // system calls from costing more than the scan itself.
  const std::int64_t now = NowNs();
  if (now - lastRender_ >= kRedrawNs) Render(screen, false);
  if (now - lastInputCheck_ < kInputCheckNs) return std::nullopt;
  lastInputCheck_ = now;
  while (const auto input = ReadInput(0)) {
    if (const auto key = AtNotice(Translate(*input, screen))) return key;
  }
  return SignalKey();
}

// While the notice hides the screen, no key may reach the step behind it
// (an entry would take it unseen): each is dropped with a beep, and Ctrl+C
// ends the program.
std::optional<KeyEvent> NcursesTerminal::Session::AtNotice(std::optional<KeyEvent> key) {
  if (!key || !showingNotice_) return key;
  if (key->isChar() && key->ch == kCtrlC) throw InterruptRequest{};
  Bell();
  return std::nullopt;
}

// Asks a terminal that is too small to grow to 80x25, once for each size it
// is given, and waits a little for the new size, so that where the terminal
// honours the request the user never sees the notice. True when it grew.
bool NcursesTerminal::Session::AskForRoom() {
  const std::pair<int, int> size{LINES, COLS};
  if (askedAt_ == size) return false;
  askedAt_ = size;
  std::fflush(out_.get());
  SendToTerminal(outputFd_, GrowRequest(LINES, COLS));
  const std::int64_t deadline = NowNs() + kResizeWaitNs;
  do {
    winsize now{};
    if (ioctl(outputFd_, TIOCGWINSZ, &now) == 0 && now.ws_row >= Screen::kRows &&
        now.ws_col >= Screen::kColumns) {
      // ncurses would learn the size only at its next key read.
      resizeterm(now.ws_row, now.ws_col);
      return true;
    }
    if (signals_.endRequest() != 0) break;  // the key loop ends the program
    poll(nullptr, 0, kResizeLookMs);
  } while (NowNs() < deadline);
  return false;
}

void NcursesTerminal::Session::CellStyle(const Cell& cell, attr_t& attrs, short& pair) {
  const int fg = cell.fg & 15;
  const int bg = cell.bg & 7;
  attrs = (fg >= 8 && !brightColours_) ? A_BOLD : A_NORMAL;
  pair = 0;
  if (!colours_) return;
  const int shownFg = brightColours_ ? fg : (fg & 7);
  short& slot = pairs_[static_cast<std::size_t>(shownFg * 8 + bg)];
  if (slot == 0 && nextPair_ < COLOR_PAIRS) {
    const int cursesFg = CursesColour(fg) + (brightColours_ && fg >= 8 ? 8 : 0);
    if (init_pair(nextPair_, static_cast<short>(cursesFg), static_cast<short>(CursesColour(bg))) == OK) {
      slot = nextPair_++;
    }
  }
  pair = slot;
}

void NcursesTerminal::Session::DrawNotice() {
  werase(stdscr);
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  const std::vector<std::string> lines = TooSmallNotice(LINES, COLS, host_);
  for (int row = 0; row < LINES && row < static_cast<int>(lines.size()); ++row) {
    mvwaddnstr(stdscr, row, 0, lines[static_cast<std::size_t>(row)].c_str(), COLS);
  }
  wmove(stdscr, std::min(static_cast<int>(lines.size()), LINES - 1), 0);
  wrefresh(stdscr);
}

void NcursesTerminal::Session::Render(const Screen& screen, bool force) {
  if (!Fits() && AskForRoom()) force = true;
  lastRender_ = NowNs();
  if (!Fits()) {
    if (force || !showingNotice_) DrawNotice();
    showingNotice_ = true;
    return;
  }
  askedAt_ = {0, 0};  // a later shrink to the same size is asked again
  if (showingNotice_) {
    showingNotice_ = false;
    force = true;
  }
  if (!force && drawn_ == &screen && drawnVersion_ == screen.version()) return;
  if (force) werase(stdscr);
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      attr_t attrs = A_NORMAL;
      short pair = 0;
      CellStyle(cell, attrs, pair);
      const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437Glyph(cell.ch)), L'\0'};
      cchar_t shown;
      setcchar(&shown, glyph, attrs, pair, nullptr);
      mvwadd_wch(stdscr, row - 1, column - 1, &shown);
    }
  }
  wmove(stdscr, screen.cursorRow() - 1, std::min(screen.cursorColumn(), Screen::kColumns) - 1);
  wrefresh(stdscr);
  drawn_ = &screen;
  drawnVersion_ = screen.version();
}

NcursesTerminal::NcursesTerminal(int inputFd, int outputFd) {
  if (isatty(inputFd) == 0 || isatty(outputFd) == 0) {
    throw std::runtime_error("standard input and output must be a terminal");
  }
  session_ = std::make_unique<Session>(inputFd, outputFd);
}

NcursesTerminal::~NcursesTerminal() = default;

KeyEvent NcursesTerminal::WaitKey(const Screen& screen) { return session_->WaitKey(screen); }
std::optional<KeyEvent> NcursesTerminal::TakeKey(const Screen& screen) { return session_->TakeKey(screen); }
void NcursesTerminal::Show(const Screen& screen) { session_->Show(screen); }
void NcursesTerminal::Bell() { session_->Bell(); }
void NcursesTerminal::ErrorTone() { session_->ErrorTone(); }

}  // namespace tarnwell
