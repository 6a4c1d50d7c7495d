// The notice's wrapping: within the width, and nothing lost.
#include "term/too_small_notice.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tarnwell {
namespace {

// The characters of the lines without the blanks between them.
std::string Printable(const std::vector<std::string>& lines) {
  // Wrapping turns a blank into a line break, so text without blanks can be compared between
  // widths.
  std::string text;
  for (const std::string& line : lines) {
    for (const char c : line) {
      if (c != ' ') text += c;
    }
  }
  return text;
}

// Tall enough for the whole notice at any width.
constexpr int kTall = 1000;

TEST(TooSmallNoticeTest, EveryLineFitsAndNothingIsLost) {
  for (const TerminalHost host :
       {TerminalHost::Plain, TerminalHost::Xterm, TerminalHost::Tmux, TerminalHost::Screen}) {
    const std::string whole = Printable(TooSmallNotice(kTall, 80, host));
    // At 9 and 1 columns some words are longer than a line and have to be cut: at width 1 each
    // line holds a single character.
    for (const int columns : {79, 60, 40, 24, 9, 1}) {
      const std::vector<std::string> lines = TooSmallNotice(kTall, columns, host);
      for (const std::string& line : lines) {
        EXPECT_LE(line.size(), static_cast<std::size_t>(columns)) << line;
        // The test for empty() comes first because front() and back() are undefined on an empty
        // string.
        EXPECT_FALSE(line.empty() || line.front() == ' ' || line.back() == ' ') << "'" << line << "'";
      }
      // Only the columns figure differs.
      std::string expected = whole;
      // Without blanks, "has 80 columns" reads "has80columns". Searching for "has80" leaves the
      // other 80, the width that is needed, as it is.
      expected.replace(expected.find("has80"), 5, "has" + std::to_string(columns));
      EXPECT_EQ(Printable(lines), expected) << columns << " columns";
    }
  }
}

TEST(TooSmallNoticeTest, BreaksAtTheLastBlankThatFits) {
  // "Tarnwell needs a terminal of" takes 28 of the 30 columns, and " at" would make it 31, so the
  // line breaks there. Each paragraph starts on a new line, even after a short "rows."
  const std::vector<std::string> lines = TooSmallNotice(24, 30, TerminalHost::Plain);
  const std::vector<std::string> expected = {"Tarnwell needs a terminal of",
                                             "at least 80 columns by 25",
                                             "rows.",
                                             "This one has 30 columns by 24",
                                             "rows.",
                                             "Make the window larger.",
                                             "Ctrl+C ends the program."};
  EXPECT_EQ(lines, expected);
}

// Too short for the whole: the advice goes, from its last paragraph on, then
// what there is; what is needed and how to leave stay.
TEST(TooSmallNoticeTest, ATerminalTooShortForAllKeepsWhatIsNeededAndHowToLeave) {
  // The first line is exactly 40 characters long, so a line may fill the whole width. The six
  // lines also use up all six rows.
  const std::vector<std::string> sixRows = {"Tarnwell needs a terminal of at least 80",
                                            "columns by 25 rows.",
                                            "This one has 40 columns by 6 rows.",
                                            "This xterm does not grow when asked:",
                                            "drag the window larger.",
                                            "Ctrl+C ends the program."};
  EXPECT_EQ(TooSmallNotice(6, 40, TerminalHost::Xterm), sixRows);
  // What is needed takes two rows and the way out one, so even the line with the present size has
  // to go.
  const std::vector<std::string> threeRows = {"Tarnwell needs a terminal of at least 80",
                                              "columns by 25 rows.", "Ctrl+C ends the program."};
  EXPECT_EQ(TooSmallNotice(3, 40, TerminalHost::Xterm), threeRows);
}

// The variables that tmux, screen and xterm set, each test with exactly the
// ones it names; the caller's come back afterwards.
class HostVariables {
 public:
  // A null argument means the variable is unset, while "" sets it to an empty value.
  HostVariables(const char* tmux, const char* sty, const char* xterm) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      // The value is copied into a string before the variable is changed, because the pointer from
      // getenv may not survive setenv.
      if (const char* value = ::getenv(kNames[i])) saved_[i] = value;
      const char* wanted = i == 0 ? tmux : i == 1 ? sty : xterm;
      if (wanted != nullptr) {
        ::setenv(kNames[i], wanted, 1);
      } else {
        ::unsetenv(kNames[i]);
      }
    }
  }
  ~HostVariables() {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      // An empty optional records that the variable was not set, so it is removed again instead of
      // being left empty.
      if (saved_[i]) {
        ::setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kNames[i]);
      }
    }
  }
  HostVariables(const HostVariables&) = delete;
  HostVariables& operator=(const HostVariables&) = delete;

 private:
  // The order must match the constructor's arguments, which are picked by index.
  static constexpr std::array<const char*, 3> kNames = {"TMUX", "STY", "XTERM_VERSION"};
  std::array<std::optional<std::string>, 3> saved_;
};

TEST(HostFromEnvironmentTest, TheInnermostMultiplexerCounts) {
  struct Case {
    const char* tmux;
    const char* sty;
    const char* xterm;
    TerminalHost host;
  };
  // XTERM_VERSION is also set in the Tmux and Screen cases, where the multiplexer must win.
  // Variables that are set but empty count as absent.
  for (const Case& c : {Case{nullptr, nullptr, nullptr, TerminalHost::Plain},
                        Case{nullptr, nullptr, "XTerm(379)", TerminalHost::Xterm},
                        Case{"/tmp/tmux-0/default,77,0", nullptr, "XTerm(379)", TerminalHost::Tmux},
                        Case{nullptr, "77.pts-1.host", "XTerm(379)", TerminalHost::Screen},
                        Case{"", "", "", TerminalHost::Plain}}) {
    // The object needs a name to live until the end of the loop body; an unnamed temporary would
    // restore the environment before HostFromEnvironment reads it.
    const HostVariables set(c.tmux, c.sty, c.xterm);
    // A null pointer must not be streamed as text, so "-" stands for an unset variable.
    EXPECT_EQ(HostFromEnvironment(), c.host) << (c.tmux ? c.tmux : "-") << " " << (c.sty ? c.sty : "-");
  }
}

}  // namespace
}  // namespace tarnwell
