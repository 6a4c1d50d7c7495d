// The held lines' file: no name left behind, whichever way it was made.
#include "print/unlinked_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "core/run_error.h"
#include "support/temp_tree.h"

namespace tarnwell {
namespace {

bool EmptyDirectory(const std::filesystem::path& dir) {
  return std::filesystem::directory_iterator(dir) == std::filesystem::directory_iterator();
}

// Reads back what was written, from the start.
std::string WrittenAndReadBack(const UniqueFd& fd, const std::string& text) {
  if (::write(fd.get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    return "(write failed)";
  std::string back(text.size(), '\0');
  if (::pread(fd.get(), back.data(), back.size(), 0) != static_cast<ssize_t>(back.size()))
    return "(read failed)";
  return back;
}

TEST(UnlinkedFileTest, AnAnonymousFileLeavesNoName) {
  test::TempTree tree;
  const UniqueFd fd = OpenUnlinkedFile(tree.root().string());
  ASSERT_TRUE(fd.valid());
  EXPECT_EQ(WrittenAndReadBack(fd, "QX1AB\r\n"), "QX1AB\r\n");
  EXPECT_TRUE(EmptyDirectory(tree.root()));
}

// A file system without anonymous files: the named file made instead is
// unlinked at once, is not handed on to programs the process starts, and
// holds what is written.
class NoAnonymousFilesTest : public ::testing::TestWithParam<int> {};

TEST_P(NoAnonymousFilesTest, FallsBackToANamedFileUnlinkedAtOnce) {
  static int answer = 0;
  answer = GetParam();
  test::TempTree tree;
  const UniqueFd fd = OpenUnlinkedFile(tree.root().string(), [](const std::string&) {
    errno = answer;
    return UniqueFd{};
  });
  ASSERT_TRUE(fd.valid());
  EXPECT_TRUE(EmptyDirectory(tree.root()));
  EXPECT_NE(::fcntl(fd.get(), F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_EQ(WrittenAndReadBack(fd, "QX2EF\r\n"), "QX2EF\r\n");
}

INSTANTIATE_TEST_SUITE_P(Answers, NoAnonymousFilesTest, ::testing::Values(EOPNOTSUPP, EISDIR));

TEST(UnlinkedFileTest, AnotherRefusalIsThePrintersFailure) {
  test::TempTree tree;
  try {
    OpenUnlinkedFile(tree.root().string(), [](const std::string&) {
      errno = ENOSPC;
      return UniqueFd{};
    });
    ADD_FAILURE() << "no failure raised";
  } catch (const RunError& failure) {
    EXPECT_EQ(failure.number(), ErrorNumberFromErrno(FileOperation::Print, ENOSPC));
  }
  EXPECT_TRUE(EmptyDirectory(tree.root()));
}

}  // namespace
}  // namespace tarnwell
