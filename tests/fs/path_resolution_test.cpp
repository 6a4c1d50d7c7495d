#include "fs/path_resolution.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <cerrno>

#include "support/temp_tree.h"

namespace tarnwell {
namespace {

using test::TempTree;

// errno of opening `path` for writing the way an output file is opened; 0 when
// the open succeeds (the file is then created and closed again).
int OpenForWritingErrno(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

TEST(SplitName, CutsAtEitherSeparator) {
  struct Case {
    const char* name;
    bool fromRoot;
    std::vector<std::string> directories;
    const char* last;
  };
  const Case cases[] = {
      {"LIST.TXT", false, {}, "LIST.TXT"},
      {"A\\B/C.TXT", false, {"A", "B"}, "C.TXT"},
      {"\\A\\B", true, {"A"}, "B"},
      {"/A", true, {}, "A"},
      {"A\\\\B", false, {"A"}, "B"},
      {"A\\", false, {"A"}, ""},
      {"\\", true, {}, ""},
      {"", false, {}, ""},
  };
  for (const Case& c : cases) {
    const NameParts parts = SplitName(c.name);
    EXPECT_EQ(parts.fromRoot, c.fromRoot) << c.name;
    EXPECT_EQ(parts.directories, c.directories) << c.name;
    EXPECT_EQ(parts.last, c.last) << c.name;
  }
}

TEST(ResolveExisting, KeepsTheSpellingOnDisk) {
  TempTree tree;
  tree.File("Data/list.txt");
  tree.File(".profile");
  tree.File("target.txt");
  tree.Link("target.txt", "link.txt");
  tree.Link("gone.txt", "dangling.txt");
  tree.Link("Data", "datalink");
  tree.Dir("folder.txt");

  EXPECT_EQ(ResolveExisting("DATA\\LIST.TXT"), "Data/list.txt");
  EXPECT_EQ(ResolveExisting("data/list.txt"), "Data/list.txt");
  EXPECT_EQ(ResolveExisting("LINK.TXT"), "link.txt");  // the link itself, not its target
  EXPECT_EQ(ResolveExisting("DATALINK\\LIST.TXT"), "datalink/list.txt");
  // A name typed with its leading dot addresses a dot file.
  EXPECT_EQ(ResolveExisting(".PROFILE"), ".profile");
  EXPECT_EQ(ResolveExisting((tree.root() / "DATA" / "LIST.TXT").string()),
            (tree.root() / "Data" / "list.txt").string());

  EXPECT_EQ(ResolveExisting("DANGLING.TXT"), std::nullopt);
  EXPECT_EQ(ResolveExisting("FOLDER.TXT"), std::nullopt);
  EXPECT_EQ(ResolveExisting("DATA"), std::nullopt);
  EXPECT_EQ(ResolveExisting("DATA\\"), std::nullopt);
  EXPECT_EQ(ResolveExisting("MISSING\\LIST.TXT"), std::nullopt);
  EXPECT_EQ(ResolveExisting("L*.TXT"), std::nullopt);  // no wildcards when opening
}

TEST(ResolveExisting, ExactSpellingFirstThenFirstInByteOrder) {
  TempTree tree;
  tree.File("docs/f.txt", "lower");
  tree.File("Docs/f.txt", "mixed");
  tree.File("List.txt", "mixed");
  tree.File("list.txt", "lower");
  EXPECT_EQ(ResolveExisting("LIST.TXT"), "List.txt");
  EXPECT_EQ(ResolveExisting("list.txt"), "list.txt");
  EXPECT_EQ(ResolveExisting("DOCS\\F.TXT"), "Docs/f.txt");
  EXPECT_EQ(ResolveExisting("docs\\F.TXT"), "docs/f.txt");

  // A directory of the exact name does not hide a file that matches otherwise.
  tree.Dir("LIST.TXT");
  EXPECT_EQ(ResolveExisting("LIST.TXT"), "List.txt");
}

TEST(ResolveForCreate, NewFilesKeepTheTypedNameInTheResolvedDirectory) {
  TempTree tree;
  tree.File("Out/old.txt", "old");
  tree.Dir("out/Box");

  const std::string existing = ResolveForCreate("OUT\\OLD.TXT");
  EXPECT_EQ(existing, "Out/old.txt");

  const std::string created = ResolveForCreate("OUT\\NEW.TXT");
  EXPECT_EQ(created, "Out/NEW.TXT");
  ASSERT_EQ(OpenForWritingErrno(created), 0);
  EXPECT_TRUE(IsRegularFile((tree.root() / "Out" / "NEW.TXT").string()));
  EXPECT_EQ(ResolveForCreate("OUT\\new.txt"), "Out/NEW.TXT");  // found again afterwards
  EXPECT_EQ(ResolveForCreate("NEW.TXT"), "NEW.TXT");
}

TEST(ResolveForCreate, PathsThatCannotBeFilesFailWhenOpened) {
  TempTree tree;
  tree.File("plain.txt");
  tree.Dir("folder");
  tree.Link("missing-target", "dangling");
  struct Case {
    const char* name;
    const char* path;
    int openErrno;
  };
  const Case cases[] = {
      {"NOPE\\X.TXT", "NOPE/X.TXT", ENOENT},
      {"FOLDER\\NOPE\\X.TXT", "folder/NOPE/X.TXT", ENOENT},
      {"PLAIN.TXT\\X.TXT", "PLAIN.TXT/X.TXT", ENOENT},
      {"plain.txt\\X.TXT", "plain.txt/X.TXT", ENOTDIR},
      {"FOLDER", "folder", EISDIR},  // no look-alike file beside the directory
      {"FOLDER\\", "folder/", EISDIR},
  };
  for (const Case& c : cases) {
    const std::string path = ResolveForCreate(c.name);
    EXPECT_EQ(path, c.path) << c.name;
    EXPECT_EQ(OpenForWritingErrno(path), c.openErrno) << c.name;
  }
  EXPECT_FALSE(IsRegularFile("FOLDER"));
  // A dangling link is an entry like any other; writing through it creates
  // its target, as the system does for every open.
  EXPECT_EQ(ResolveForCreate("DANGLING"), "dangling");
}

}  // namespace
}  // namespace tarnwell
