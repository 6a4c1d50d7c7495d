/*
 * Checks that OpenFile never waits for the other end of a named pipe, yet hands back a blocking
 * descriptor unless O_NONBLOCK was asked for. The pipe tests time the open against a helper thread
 * that frees a stuck one after 800 ms, so a result within 500 ms cannot be owed to the helper.
 */
#include "io/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "support/temp_tree.h"

namespace tarnwell {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Opens the other end of `fifo` after a while and closes it again, so that an
// open that waits for it (the fault looked for) comes back and is seen late.
class OtherEndLater {
 public:
  OtherEndLater(const std::string& fifo, int flags)
      : thread_([=] {
          std::this_thread::sleep_for(800ms);
          // O_NONBLOCK keeps the helper itself from hanging. Opening for writing fails when no
          // reader is left, hence the check before close.
          const int fd = ::open(fifo.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
          if (fd >= 0) ::close(fd);
        }) {}
  // Joining keeps the test body from ending, and the pipe from being removed, while the thread
  // still needs the path.
  ~OtherEndLater() { thread_.join(); }

 private:
  std::thread thread_;
};

class OpenFileTest : public ::testing::Test {
 protected:
  std::string Fifo() {
    const std::string path = (tree_.root() / "pipe").string();
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
  }
  ::tarnwell::test::TempTree tree_;
};

TEST_F(OpenFileTest, APipeWithoutAReaderFailsAtOnceForWriting) {
  const std::string fifo = Fifo();
  const OtherEndLater reader(fifo, O_RDONLY);
  const auto started = Clock::now();
  const UniqueFd fd = OpenFile(fifo, O_WRONLY | O_APPEND | O_CREAT);
  // Saved at once, since the clock and the checks below may change errno.
  const int err = errno;
  EXPECT_LT(Clock::now() - started, 500ms);
  EXPECT_FALSE(fd.valid());
  EXPECT_EQ(err, ENXIO);
}

TEST_F(OpenFileTest, APipeWithoutAWriterOpensAtOnceAndReadsWaitAsUsual) {
  const std::string fifo = Fifo();
  const OtherEndLater writer(fifo, O_WRONLY);
  const auto started = Clock::now();
  const UniqueFd fd = OpenFile(fifo, O_RDONLY);
  EXPECT_LT(Clock::now() - started, 500ms);
  ASSERT_TRUE(fd.valid());
  // The open did not wait, but the flag must be off again afterwards, or reads would fail with
  // EAGAIN instead of waiting for a writer's data.
  EXPECT_EQ(::fcntl(fd.get(), F_GETFL) & O_NONBLOCK, 0);
}

TEST_F(OpenFileTest, NonBlockingWhenAskedForAndForFilesAsUsual) {
  const std::string fifo = Fifo();
  // With a reader present the open for writing succeeds, leaving just the flag to check.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const UniqueFd device = OpenFile(fifo, O_WRONLY | O_NONBLOCK);
  ASSERT_TRUE(device.valid());
  EXPECT_NE(::fcntl(device.get(), F_GETFL) & O_NONBLOCK, 0);
  ::close(reader);

  const std::string file = (tree_.root() / "new.txt").string();
  const UniqueFd created = OpenFile(file, O_WRONLY | O_CREAT | O_TRUNC);
  ASSERT_TRUE(created.valid());
  EXPECT_EQ(::fcntl(created.get(), F_GETFL) & O_NONBLOCK, 0);
  // Close-on-exec is set although the caller's flags did not name it.
  EXPECT_NE(::fcntl(created.get(), F_GETFD) & FD_CLOEXEC, 0);
  // The result is a temporary, destroyed before errno is read, so ENOENT has to outlast it.
  EXPECT_FALSE(OpenFile((tree_.root() / "missing" / "x").string(), O_RDONLY).valid());
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace tarnwell
