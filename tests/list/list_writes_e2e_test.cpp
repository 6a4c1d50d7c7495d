// What tarnwell-list leaves behind when it cannot write a list: the list it
// was to replace as it was, no temporary file, whole lines where it writes
// in place, and a failure told, never a signal.
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/child_start.h"
#include "support/temp_tree.h"

namespace tarnwell::list {
namespace {

constexpr const char* kListBinary = TARNWELL_LIST_BINARY;

// A list as the import reads it back, in call-sign order: `count` BBSs.
std::string BigList(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "QX" + std::to_string(10000 + i) + "AB  .#RGN.ZZ.USA.NOAM { TOWN ZZ " + std::to_string(10000 + i) +
            " }\r\n";
  }
  return text;
}

class ListWritesTest : public ::testing::Test {
 protected:
  struct Outcome {
    int status = -1;
    std::string err;
  };

  // Runs `command` with sh in the tree; $LIST is tarnwell-list.
  Outcome Shell(const std::string& command) {
    tree_.File("err.log", "");
    const int err = ::open(tree_.Path("err.log").c_str(), O_WRONLY | O_CLOEXEC);
    const pid_t pid = test::StartChild({.argv = {"/bin/sh", "-c", command},
                                        .env = test::EnvironmentWith({std::string("LIST=") + kListBinary}),
                                        .workDir = tree_.root(),
                                        .err = err});
    ::close(err);
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0) {
      if (errno != EINTR) {
        ADD_FAILURE() << "waitpid: " << std::strerror(errno);
        return {};
      }
    }
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw), tree_.Read("err.log")};
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tree_.root())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempTree tree_;
};

// The new list does not fit (the file-size limit stands for a full disk):
// the list it was to replace stays byte for byte, with its mode.
struct ReplaceCase {
  const char* name;
  const char* command;
};
void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.name; }

class ListReplaceTest : public ListWritesTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ListReplaceTest, ThatFailsLeavesTheOldListAsItWas) {
  const std::string old = BigList(6000);
  tree_.File("keep.lst", old);
  ASSERT_EQ(::chmod(tree_.Path("keep.lst").c_str(), 0640), 0);
  tree_.File("new.lst", BigList(40000));
  tree_.File("err.log", "");
  const std::vector<std::string> before = Names();

  const Outcome run = Shell(GetParam().command);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("Disk full (61); the file was left as it was"), std::string::npos) << run.err;
  EXPECT_TRUE(tree_.Read("keep.lst") == old) << tree_.Read("keep.lst").size() << " bytes";
  struct stat info {};
  ASSERT_EQ(::stat(tree_.Path("keep.lst").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(), before) << "a temporary file was left";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ListReplaceTest,
    ::testing::Values(
        ReplaceCase{"Import", "ulimit -f 200 && exec \"$LIST\" import --format list new.lst --output keep.lst"},
        ReplaceCase{"Fix", "ulimit -f 200 && exec \"$LIST\" check --fix new.lst --output keep.lst"}),
    test::CaseName{});

TEST_F(ListWritesTest, AReplacedListKeepsItsModeAndLeavesNoTemporaryFile) {
  tree_.File("keep.lst", BigList(3));
  ASSERT_EQ(::chmod(tree_.Path("keep.lst").c_str(), 0604), 0);
  tree_.File("new.lst", BigList(5));
  const Outcome run = Shell("exec \"$LIST\" import --format list new.lst --output keep.lst");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(tree_.Read("keep.lst"), BigList(5));
  struct stat info {};
  ASSERT_EQ(::stat(tree_.Path("keep.lst").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"err.log", "keep.lst", "new.lst"}));
}

// Written in place (standard output on a file): a failure, not a signal, and
// the file ends at its last whole line.
TEST_F(ListWritesTest, StandardOutputPastTheSizeLimitEndsAtAWholeLine) {
  const std::string all = BigList(40000);
  tree_.File("new.lst", all);
  for (const char* command : {"ulimit -f 100 && exec \"$LIST\" check --fix new.lst > out.lst",
                              "ulimit -f 100 && exec \"$LIST\" import --format list new.lst > out.lst"}) {
    const Outcome run = Shell(command);
    EXPECT_EQ(run.status, 2) << command << "\n" << run.err;
    EXPECT_NE(run.err.find("Disk full (61)"), std::string::npos) << run.err;
    const std::string written = tree_.Read("out.lst");
    EXPECT_GT(written.size(), 1000u) << command;
    EXPECT_EQ(all.compare(0, written.size(), written), 0) << command;
    EXPECT_TRUE(written.ends_with("\r\n")) << command;
  }
}

// R: lines that name no route give no BBS: nothing to write is a failure,
// and the list named by --output stays.
TEST_F(ListWritesTest, AnImportWithNoBbsLeftLeavesTheOutputAlone) {
  tree_.File("norte.txt",
             "R:261231/1210Z 48213@KA6XYZ [Sacramento] Z:95814 FBB7.00i\r\n"
             "R:261230/0900Z @:W6ABC Oakland #:3311 Z:94601\r\n");
  tree_.File("keep.lst", BigList(2));
  const Outcome run = Shell("exec \"$LIST\" import --format mail norte.txt --output keep.lst");
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("wrote 0 BBSs"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
  EXPECT_EQ(tree_.Read("keep.lst"), BigList(2));
}

}  // namespace
}  // namespace tarnwell::list
