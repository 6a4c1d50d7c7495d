// The append to FBB's import file: one message whole or nothing, under the
// lock, and whatever the file held before kept.
#include "io/whole_append.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "core/run_error.h"
#include "support/temp_tree.h"

namespace tarnwell {
namespace {

// The two texts differ and each ends with CR LF, so a comparison with kEarlier + kMessage shows a
// wrong order, a lost part or a merged line.
constexpr std::string_view kMessage = "SP W6USR < BBSLST\r\nBBSLST: STATE ZZ, 0 BBSs\r\nSTATE ZZ: 0 BBSs\r\n/EX\r\n";
constexpr std::string_view kEarlier = "SP N0TST @ N0TST < K6REM\r\nHello\r\nHi there\r\n/EX\r\n";

// The mask 022 would turn a file made with 0666 into 0644, while 0600 passes through it unchanged.
// The umask belongs to the whole process, so it is put back before the checks.
TEST(WholeAppendTest, AMissingFileIsMadeForFbbAlone) {
  tarnwell::test::TempTree tree;
  const mode_t previous = ::umask(022);
  AppendWhole(tree.Path("mail.in"), kMessage, 0600);
  ::umask(previous);
  EXPECT_EQ(tree.Read("mail.in"), kMessage);
  struct stat st{};
  ASSERT_EQ(::stat(tree.Path("mail.in").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(WholeAppendTest, AMessageGoesAfterWhatTheFileHolds) {
  tarnwell::test::TempTree tree;
  tree.File("mail.in", kEarlier);
  AppendWhole(tree.Path("mail.in"), kMessage, 0600);
  EXPECT_EQ(tree.Read("mail.in"), std::string(kEarlier) + std::string(kMessage));
}

TEST(WholeAppendTest, AMissingDirectoryFailsWithoutAFile) {
  tarnwell::test::TempTree tree;
  EXPECT_THROW(AppendWhole(tree.Path("gone/mail.in"), kMessage, 0600), RunError);
  EXPECT_FALSE(std::filesystem::exists(tree.Path("gone")));
}

// In a child, with a file-size limit that lets only part of the message in:
// the exit status is 0 when RunError came, 1 when the write went through.
int AppendUnderSizeLimit(const std::string& path, rlim_t limit) {
  // The size limit and the ignored signal stay in the child, so the test process can go on writing
  // files of its own size.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the child.
    const rlimit small{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &small);
    try {
      AppendWhole(path, kMessage, 0600);
    } catch (const RunError&) {
      ::_exit(0);
    }
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which matches neither outcome and fails the caller's
  // check.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WholeAppendTest, AWriteCutShortIsTakenOutAgain) {
  tarnwell::test::TempTree tree;
  tree.File("mail.in", kEarlier);
  // kEarlier is 48 bytes, so the limit is 58: "SP W6USR <" fits and the rest does not. Those ten
  // bytes must be gone afterwards.
  EXPECT_EQ(AppendUnderSizeLimit(tree.Path("mail.in"), kEarlier.size() + 10), 0);
  EXPECT_EQ(tree.Read("mail.in"), kEarlier) << "no half message is left for FBB";
}

TEST(WholeAppendTest, AWriteThatTakesNothingLeavesTheFileAsItWas) {
  tarnwell::test::TempTree tree;
  tree.File("mail.in", kEarlier);
  // The limit equals the present size, so not one byte fits and there is nothing to take out.
  EXPECT_EQ(AppendUnderSizeLimit(tree.Path("mail.in"), kEarlier.size()), 0);
  EXPECT_EQ(tree.Read("mail.in"), kEarlier);
}

TEST(WholeAppendTest, WaitsForTheLockOfAnotherWriter) {
  tarnwell::test::TempTree tree;
  tree.File("mail.in", "");
  // flock ties a lock to the open file description, so this separate open conflicts with the
  // writer's even inside one process.
  const int other = ::open(tree.Path("mail.in").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  std::thread writer([&tree] { AppendWhole(tree.Path("mail.in"), kMessage, 0600); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(tree.Read("mail.in"), "") << "written while another held the lock";
  // These bytes arrive while the writer waits, so its message must land at the end as it is after
  // the lock is won, not where the end was before.
  ASSERT_EQ(::write(other, kEarlier.data(), kEarlier.size()), static_cast<ssize_t>(kEarlier.size()));
  ::flock(other, LOCK_UN);
  writer.join();
  ::close(other);
  EXPECT_EQ(tree.Read("mail.in"), std::string(kEarlier) + std::string(kMessage));
}

TEST(WholeAppendTest, AFileTakenAwayBeforeTheLockIsMadeAnew) {
  tarnwell::test::TempTree tree;
  tree.File("mail.in", kEarlier);
  const int other = ::open(tree.Path("mail.in").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  std::thread writer([&tree] { AppendWhole(tree.Path("mail.in"), kMessage, 0600); });
  // The pause lets the writer open the old file first. It then wins the lock on a file that no
  // longer has a name, and a message written there would be lost.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // As FBB does once it has read the file.
  ASSERT_EQ(::unlink(tree.Path("mail.in").c_str()), 0);
  ::flock(other, LOCK_UN);
  writer.join();
  ::close(other);
  // kEarlier went with the unlinked file, so the new one holds the message alone.
  EXPECT_EQ(tree.Read("mail.in"), kMessage);
}

}  // namespace
}  // namespace tarnwell
