/*
 * Runs WriteAll on real descriptors: a pipe with room, /dev/full, a pipe whose reader has stopped,
 * and a pipe with a slow reader. A result of 0 means that everything went out, an errno value
 * names the failure, and a TerminationRequest is thrown when a termination ends the wait. The
 * tests that use signals make a SignalWatch first, because SIGTERM or SIGHUP would otherwise end
 * the test program.
 */
#include "io/write_all.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "io/signal_watch.h"
#include "io/unique_fd.h"
#include "support/signal_later.h"

namespace tarnwell {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Pipe {
  Pipe() {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    read = UniqueFd(fds[0]);
    write = UniqueFd(fds[1]);
  }
  // Takes everything there is without waiting.
  std::string Drain() const {
    std::string got;
    char buffer[65536];
    const int flags = ::fcntl(read.get(), F_GETFL);
    ::fcntl(read.get(), F_SETFL, flags | O_NONBLOCK);
    // With O_NONBLOCK an empty pipe gives -1 instead of waiting, and that ends the loop as end of
    // file does.
    for (ssize_t n; (n = ::read(read.get(), buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<std::size_t>(n));
    ::fcntl(read.get(), F_SETFL, flags);
    return got;
  }
  UniqueFd read;
  UniqueFd write;
};

TEST(WriteAllTest, WritesEverythingAndReportsTheFailingWrite) {
  Pipe pipe;
  std::size_t written = 0;
  EXPECT_EQ(WriteAll(pipe.write.get(), "two\r\nlines\r\n", &written), 0);
  EXPECT_EQ(written, 12u);
  EXPECT_EQ(pipe.Drain(), "two\r\nlines\r\n");

  // /dev/full can be opened, but writing to it fails with ENOSPC; the count must then drop from 12
  // to 0.
  const UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(full.valid());
  EXPECT_EQ(WriteAll(full.get(), "x\r\n", &written), ENOSPC);
  EXPECT_EQ(written, 0u);
}

// A pipe whose reader has stopped: the write waits until SIGTERM comes, and
// then no longer than the grace.
TEST(WriteAllTest, ATerminationEndsAWriteThatWaitsForAReaderThatStopped) {
  SignalWatch watch;
  Pipe pipe;
  // 1 MiB is more than a pipe holds by default, so the write gets stuck partway and the count lies
  // between 0 and the full size.
  const std::string lines(std::size_t{1} << 20, '\n');
  const auto started = Clock::now();
  std::size_t written = 0;
  int signal = 0;
  {
    test::SignalLater term(SIGTERM, 100ms, [&] {
      for (const auto end = Clock::now() + 2s; Clock::now() < end;) {
        pipe.Drain();
        std::this_thread::sleep_for(1ms);
      }
    });
    try {
      WriteAll(pipe.write.get(), lines, &written);
    } catch (const TerminationRequest& request) {
      signal = request.signal;
    }
    term.Done();
  }
  EXPECT_EQ(signal, SIGTERM);
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, lines.size());
  EXPECT_LT(Clock::now() - started, 100ms + kTerminationGrace + 500ms);
}

// Once the program is to end, the lines in hand still reach a reader that
// takes them.
TEST(WriteAllTest, AfterATerminationTheBytesStillReachALiveReader) {
  SignalWatch watch;
  Pipe pipe;
  std::string lines;
  // Numbered lines make a lost, repeated or misplaced piece show up in the comparison at the end.
  for (int i = 0; lines.size() < (std::size_t{1} << 19); ++i) lines += "line " + std::to_string(i) + "\r\n";
  std::string got;
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe.read.get(), buffer, sizeof buffer)) > 0;) {
      got.append(buffer, static_cast<std::size_t>(n));
      std::this_thread::sleep_for(100us);
    }
  });
  ::raise(SIGHUP);
  ASSERT_EQ(PendingTermination(), SIGHUP);
  EXPECT_EQ(WriteAll(pipe.write.get(), lines), 0);
  // The reader's loop ends only at end of file, so the write end has to be closed before the join.
  pipe.write.Reset();
  reader.join();
  EXPECT_EQ(got, lines);
}

}  // namespace
}  // namespace tarnwell
