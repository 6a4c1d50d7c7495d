#include "print/line_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/run_error.h"
#include "io/signal_watch.h"
#include "support/signal_later.h"
#include "support/temp_tree.h"

namespace tarnwell {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// The error number PrintLine raises; 0 when it prints without one.
int RaisedBy(LinePrinter& printer, const std::string& text = "QX1AB.#NE.USA.NA") {
  try {
    printer.PrintLine(text);
  } catch (const RunError& e) {
    return e.number();
  }
  return 0;
}

// Gives each test its own directory and at most one reading end of a FIFO, which is closed after
// the test if it is still open.
class LinePrinterTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (readerFd_ >= 0) ::close(readerFd_);
  }
  std::string MakeFifo() {
    const std::string path = (dir_ / "printer.fifo").string();
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
  }
  // A reader on the pipe that never reads.
  void OpenReader(const std::string& fifo) {
    // With O_NONBLOCK the reading end opens at once; otherwise open would wait for a writer, and
    // the printer that writes comes later in the same thread.
    readerFd_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(readerFd_, 0);
  }
  static std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  test::TempTree tree_;
  // Initialised from tree_, so it has to be declared after it.
  const fs::path dir_ = tree_.root();
  // -1 means that no reader is open. A test that closes the reader itself must put -1 back, or
  // TearDown would close the number a second time.
  int readerFd_ = -1;
};

TEST_F(LinePrinterTest, PrintsEachLineWithCrLfAndAddsAfterAReopen) {
  const fs::path paper = dir_ / "paper";
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the printer adds to it.
  std::ofstream(paper, std::ios::binary) << "earlier\r\n";
  LinePrinter printer(paper.string(), milliseconds(500));

  // The line end in the text is kept and another is added, hence the blank line in the expected
  // paper.
  printer.PrintLine("The Route you requested is\r\n");
  printer.PrintLine("QX1AB  .#NE.USA.NA {BOSTON MA 02101}");
  printer.PrintLine("");
  printer.Close();
  // A second Close must do no harm, and the next PrintLine opens the file again and adds at its
  // end.
  printer.Close();
  EXPECT_FALSE(printer.isOpen());
  printer.PrintLine("\xB0\xDB end");

  EXPECT_EQ(Contents(paper),
            "earlier\r\n"
            "The Route you requested is\r\n\r\n"
            "QX1AB  .#NE.USA.NA {BOSTON MA 02101}\r\n"
            "\r\n"
            "\xB0\xDB end\r\n");
}

TEST_F(LinePrinterTest, OpensTheDeviceOnlyWhenTheFirstLineIsPrinted) {
  const std::string fifo = MakeFifo();
  LinePrinter printer(fifo, milliseconds(500));  // no reader yet: opening now would fail
  EXPECT_FALSE(printer.isOpen());
  OpenReader(fifo);
  EXPECT_EQ(RaisedBy(printer, "first"), 0);
  EXPECT_TRUE(printer.isOpen());

  char got[16] = {};
  // Five letters and CR LF make 7 bytes.
  ASSERT_EQ(::read(readerFd_, got, sizeof got), 7);
  EXPECT_EQ(std::string(got, 7), "first\r\n");
}

TEST_F(LinePrinterTest, AMissingDeviceIsUnavailable) {
  LinePrinter missing((dir_ / "lp9").string());
  EXPECT_EQ(RaisedBy(missing), 68);
  EXPECT_FALSE(missing.isOpen());

  // "paper" becomes a plain file before the line is printed, so the path fails because a parent is
  // no directory. That must give the same number as a missing device.
  LinePrinter underAFile((dir_ / "paper" / "lp0").string());
  std::ofstream(dir_ / "paper") << "";
  EXPECT_EQ(RaisedBy(underAFile), 68);

  // A pipe that nobody reads fails to open with ENXIO.
  LinePrinter noReader(MakeFifo());
  EXPECT_EQ(RaisedBy(noReader), 68);
}

TEST_F(LinePrinterTest, ADeviceThatTakesNothingTimesOut) {
  const std::string fifo = MakeFifo();
  OpenReader(fifo);
  const milliseconds timeout(300);
  LinePrinter printer(fifo, timeout);
  // Longer than any pipe buffer this system gives by default.
  const std::string line(4 * 1024 * 1024, 'X');

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RaisedBy(printer, line), 24);
  const auto waited = std::chrono::steady_clock::now() - start;
  // The lower bound shows that the printer does not give up early; the upper one is wide to allow
  // for a slow machine.
  EXPECT_GE(waited, timeout);
  EXPECT_LT(waited, milliseconds(5000));
}

TEST_F(LinePrinterTest, AReaderThatGoesAwayIsADeviceErrorNotASignal) {
  const std::string fifo = MakeFifo();
  OpenReader(fifo);
  LinePrinter printer(fifo, milliseconds(500));
  // One line must get through first so that the device is open. The later failure then comes from
  // writing to a broken pipe, not from opening a FIFO without a reader, which gives 68.
  ASSERT_EQ(RaisedBy(printer), 0);
  ::close(std::exchange(readerFd_, -1));

  EXPECT_EQ(RaisedBy(printer), 57);

  // The broken pipe left no signal behind and no signal blocked.
  sigset_t pending;
  sigemptyset(&pending);
  ASSERT_EQ(sigpending(&pending), 0);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
  sigset_t blocked;
  // With a null set the call changes nothing and just reports the current mask.
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &blocked), 0);
  EXPECT_EQ(sigismember(&blocked, SIGPIPE), 0);
}

TEST_F(LinePrinterTest, OtherFailuresAreDeviceErrors) {
  // Opening /dev/full works, but each write to it fails for lack of space.
  LinePrinter full("/dev/full", milliseconds(500));
  EXPECT_EQ(RaisedBy(full), 57);

  LinePrinter directory(dir_.string(), milliseconds(500));
  EXPECT_EQ(RaisedBy(directory), 75);
}

TEST(PrinterFaultFromStatusTest, ReadsTheStatusByteAsThePrinterDriverDoes) {
  // LP_PERRORP is set when there is no error, and LP_PBUSY is clear when the printer is busy, so a
  // ready printer has both set. Once an error is signalled, paper out comes first with 27, then
  // not selected with 24, and what remains is 25.
  const int ready = LP_PERRORP | LP_PSELECD | LP_PBUSY;
  const struct {
    int status;
    int expected;
  } cases[] = {
      {ready, 0},
      {LP_PERRORP | LP_PSELECD, 0},              // busy only: a write waits for it
      {LP_PERRORP | LP_POUTPA | LP_PSELECD, 0},  // no error signalled
      {LP_POUTPA | LP_PSELECD | LP_PBUSY, 27},   // error with paper out
      {LP_POUTPA, 27},
      {0, 24},  // error, not selected
      {LP_PBUSY | LP_PACK, 24},
      {LP_PSELECD | LP_PBUSY, 25},  // error while selected with paper
      {LP_PSELECD | LP_PACK, 25},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrinterFaultFromStatus(c.status), c.expected) << "status 0x" << std::hex << c.status;
  }
}

// A printer that takes nothing: the wait for it ends with a termination
// signal, long before the write timeout.
TEST_F(LinePrinterTest, ATerminationSignalEndsTheWaitForThePrinter) {
  const std::string fifo = MakeFifo();
  OpenReader(fifo);
  const int filler = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(filler, 0);
  const std::string block(4096, '#');
  // Fills the pipe until a write fails, so that the printer finds no room. Without O_NONBLOCK on
  // the filler the last write would block for good. The bytes stay in the pipe after the filler is
  // closed because the reader is still open.
  while (::write(filler, block.data(), block.size()) > 0) {
  }
  ::close(filler);

  // Set up before the signal is due, since an unhandled SIGTERM would end the test program.
  SignalWatch watch;
  LinePrinter printer(fifo, milliseconds(5000));
  const auto started = std::chrono::steady_clock::now();
  int signal = 0;
  int number = 0;
  {
    test::SignalLater term(SIGTERM, milliseconds(100));
    try {
      printer.PrintLine("QX1AB.#NE.USA.NA");
    } catch (const TerminationRequest& request) {
      signal = request.signal;
    } catch (const RunError& e) {
      number = e.number();
    }
    term.Done();
  }
  // If a RunError came instead of the signal, its number is shown; 24 would mean that the write
  // timed out.
  EXPECT_EQ(signal, SIGTERM) << "error " << number;
  EXPECT_LT(std::chrono::steady_clock::now() - started,
            milliseconds(100) + kTerminationGrace + milliseconds(500));
}

}  // namespace
}  // namespace tarnwell
