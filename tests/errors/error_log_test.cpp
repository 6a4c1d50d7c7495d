#include "errors/error_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/run_error.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace tarnwell {
namespace {

namespace fs = std::filesystem;

const std::string kRule(66, '-');

TEST(ErrorLogEntryTest, LaysOutTheEntryWithCrLfLineEnds) {
  EXPECT_EQ(ErrorLogEntry(53, "BBSLIST.TXT"),
            "*** Tarnwell *** Execution error # 53\r\n"
            "\r\n"
            "\r\n"
            "Last file opened BBSLIST.TXT\r\n" +
                kRule + "\r\n");
}

TEST(ErrorLogEntryTest, LeavesOutTheLastFileLineWhenNoFileWasOpened) {
  EXPECT_EQ(ErrorLogEntry(7, ""),
            "*** Tarnwell *** Execution error # 7\r\n"
            "\r\n"
            "\r\n" +
                kRule + "\r\n");
}

TEST(ErrorLogEntryTest, WritesTheNumberInFullAndTheNameAsGiven) {
  const std::string entry = ErrorLogEntry(123456, " DIR\\LIST 1.TXT ");
  EXPECT_EQ(entry.substr(0, entry.find('\r')), "*** Tarnwell *** Execution error # 123456");
  EXPECT_NE(entry.find("\r\nLast file opened  DIR\\LIST 1.TXT \r\n"), std::string::npos);
}

class AppendErrorLogEntryTest : public ::testing::Test {
 protected:
  static std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Appends and gives the error number raised, 0 when nothing was raised.
  static int RaisedBy(const std::string& path) {
    try {
      AppendErrorLogEntry(path, 57, "LIST.TXT");
    } catch (const RunError& e) {
      return e.number();
    }
    return 0;
  }

  test::TempTree tree_;  // gives back the rights a test takes away before it goes
  const fs::path dir_ = tree_.root();
};

TEST_F(AppendErrorLogEntryTest, CreatesAMissingLogWithTheModeTheUmaskAllows) {
  const fs::path log = dir_ / "ERROR.LOG";
  const mode_t old = ::umask(027);
  AppendErrorLogEntry(log.string(), 76, "OUTFILE.TRN");
  ::umask(old);

  EXPECT_EQ(Contents(log), ErrorLogEntry(76, "OUTFILE.TRN"));
  struct stat st {};
  ASSERT_EQ(::stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(AppendErrorLogEntryTest, EveryEntryGoesAfterWhatTheLogAlreadyHolds) {
  const fs::path log = dir_ / "ERROR.LOG";
  std::ofstream(log, std::ios::binary) << "older text without a line end";

  AppendErrorLogEntry(log.string(), 53, "LIST.TXT");
  AppendErrorLogEntry(log.string(), 61, "");

  EXPECT_EQ(Contents(log),
            "older text without a line end" + ErrorLogEntry(53, "LIST.TXT") + ErrorLogEntry(61, ""));
}

TEST_F(AppendErrorLogEntryTest, FailuresRaiseTheirErrorNumbers) {
  EXPECT_EQ(RaisedBy((dir_ / "missing" / "ERROR.LOG").string()), 76);
  fs::create_directory(dir_ / "ERROR.LOG");
  EXPECT_EQ(RaisedBy((dir_ / "ERROR.LOG").string()), 75);
  // A device that takes no byte: the whole entry cannot be written.
  EXPECT_EQ(RaisedBy("/dev/full"), 61);
}

// A log that is one of the search's files, through a link, another link or
// a hard link, is a failure of the log, and that file stays as it was; a link
// to any other file is followed.
TEST_F(AppendErrorLogEntryTest, NeverWritesIntoTheFilesOfTheSearch) {
  const fs::path list = dir_ / "list.txt";
  const fs::path other = dir_ / "notes.txt";
  std::ofstream(list, std::ios::binary) << "QX1AB  .#RGN.ZZ\r\n";
  std::ofstream(other, std::ios::binary) << "notes\r\n";
  fs::create_directory(dir_ / "sub");
  fs::create_symlink(list, dir_ / "to-list");
  fs::create_symlink("../to-list", dir_ / "sub" / "ERROR.LOG");
  fs::create_hard_link(list, dir_ / "hard.log");
  fs::create_symlink(other, dir_ / "to-notes");
  struct stat st {};
  ASSERT_EQ(::stat(list.c_str(), &st), 0);
  const std::vector<FileIdentity> userFiles = {FileIdentity{1, 1}, IdentityFromStat(st)};

  for (const fs::path& log : {list, dir_ / "to-list", dir_ / "sub" / "ERROR.LOG", dir_ / "hard.log"}) {
    int number = 0;
    try {
      AppendErrorLogEntry(log.string(), 57, "LIST.TXT", userFiles);
    } catch (const RunError& e) {
      number = e.number();
    }
    EXPECT_EQ(number, 70) << log;
  }
  EXPECT_EQ(Contents(list), "QX1AB  .#RGN.ZZ\r\n");

  AppendErrorLogEntry((dir_ / "to-notes").string(), 57, "LIST.TXT", userFiles);
  EXPECT_EQ(Contents(other), "notes\r\n" + ErrorLogEntry(57, "LIST.TXT"));
}

// A link in the log's place is followed as the kernel's protected-symlinks
// rule would follow it: only a link of the user running the program or of
// the directory's owner, and never to create a file.
struct LogLinkCase {
  const char* name;
  uid_t directoryOwner;
  uid_t linkOwner;  // kRunner: the user running the test
  bool dangling;
  bool followed;
};
constexpr uid_t kRunner = static_cast<uid_t>(-1);

TEST_F(AppendErrorLogEntryTest, FollowsOnlyLinksOfTheUserOrTheDirectoryOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user takes the superuser";
  const LogLinkCase cases[] = {
      {"LinkOfTheUser", 0, kRunner, false, true},
      {"LinkOfTheDirectoryOwner", 4242, 4242, false, true},
      {"LinkOfAnotherUser", 0, 4243, false, false},
      {"LinkOfAnotherUserInADirectoryOfAThird", 4242, 4243, false, false},
      {"DanglingLinkOfTheUser", 0, kRunner, true, false},
  };
  for (const LogLinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path shared = dir_ / c.name;
    fs::create_directory(shared);
    const fs::path target = dir_ / (std::string(c.name) + ".target");
    if (!c.dangling) std::ofstream(target, std::ios::binary) << "other\r\n";
    const fs::path log = shared / "ERROR.LOG";
    fs::create_symlink(target, log);
    ASSERT_EQ(::chown(shared.c_str(), c.directoryOwner, 0), 0);
    ASSERT_EQ(::lchown(log.c_str(), c.linkOwner == kRunner ? ::geteuid() : c.linkOwner, 0), 0);

    EXPECT_EQ(RaisedBy(log.string()), c.followed ? 0 : 70);
    if (c.dangling) {
      EXPECT_FALSE(fs::exists(target)) << "created through the link";
    } else {
      EXPECT_EQ(Contents(target), c.followed ? "other\r\n" + ErrorLogEntry(57, "LIST.TXT") : "other\r\n");
    }
  }
}

// As an ordinary user: the superuser may write into any directory.
TEST_F(AppendErrorLogEntryTest, ADirectoryWithoutWriteRightRaises) {
  test::HandTreeToUnprivileged(dir_);
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(test::InUnprivilegedChild([&] { return RaisedBy((dir_ / "ERROR.LOG").string()); }), 75);
  EXPECT_FALSE(fs::exists(dir_ / "ERROR.LOG"));
}

}  // namespace
}  // namespace tarnwell
