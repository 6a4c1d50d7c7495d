#include "errors/error_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/run_error.h"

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
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "error-log-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }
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

  fs::path dir_;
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

  EXPECT_EQ(Contents(log), "older text without a line end" + ErrorLogEntry(53, "LIST.TXT") +
                               ErrorLogEntry(61, ""));
}

TEST_F(AppendErrorLogEntryTest, FailuresRaiseTheirErrorNumbers) {
  EXPECT_EQ(RaisedBy((dir_ / "missing" / "ERROR.LOG").string()), 76);
  fs::create_directory(dir_ / "ERROR.LOG");
  EXPECT_EQ(RaisedBy((dir_ / "ERROR.LOG").string()), 75);
  // A device that takes no byte: the whole entry cannot be written.
  EXPECT_EQ(RaisedBy("/dev/full"), 61);
}

TEST_F(AppendErrorLogEntryTest, ADirectoryWithoutWriteRightRaises) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write into any directory";
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(RaisedBy((dir_ / "ERROR.LOG").string()), 75);
  EXPECT_FALSE(fs::exists(dir_ / "ERROR.LOG"));
}

}  // namespace
}  // namespace tarnwell
