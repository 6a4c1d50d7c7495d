#include "fs/directory_search.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_tree.h"

namespace tarnwell {
namespace {

using test::TempTree;

TEST(MatchesWildcards, StarIsAnyRunQuestionMarkExactlyOne) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*", "ANYTHING.TXT", true},
      {"*.TXT", "list.txt", true},  // letter case does not count
      {"*.*", "README", false},     // a star does not invent a dot
      {"*.*", "A.B.C", true},
      {"A*C", "AC", true},  // a star may be empty
      {"A*C", "ABBBC", true},
      {"A*C", "ABCD", false},
      {"A?C", "ABC", true},
      {"A?C", "AC", false},  // a question mark is never empty
      {"????", "ABC", false},
      {"*AB", "AAB", true},  // needs a step back after a false start
      {"*A*B*", "XAYBZ", true},
      {"*A*B*", "XBYAZ", false},
      {"A**B", "AB", true},
      {"LIST.TXT", "LIST.TXT.BAK", false},
      {"LIST.TXT", "LIST.TX", false},
      {"", "", true},
      {"", "A", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesWildcards(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

TEST(SearchDirectory, MalformedNamesThrow) {
  TempTree tree;
  tree.File("ok.txt");
  const std::string bad[] = {
      "A\"B",         "A+B",    "A,B",
      "A;B",          "A<B",    "A=B",
      "A>B",          "A[B",    "A]B",
      "A|B",          "A:LIST", "C:\\X.TXT",  // no drives: even a colon after one letter
      "X:",           "A\tB",   std::string("A\x01", 2),
      "A\x1f",
      "SUB+\\OK.TXT",  // in a directory part too
  };
  for (const std::string& name : bad) EXPECT_THROW(SearchDirectory(name), MalformedName) << name;
}

TEST(SearchDirectory, OtherCharactersAreNotMalformed) {
  TempTree tree;
  tree.File("a.b.c");
  const std::string good[] = {"A.B.C", "*", "?.B.C", "NO SUCH FILE", "~!#$%&'()-_@^{}`", "\x80\xff", "A\x7f"};
  for (const std::string& name : good) EXPECT_NO_THROW(SearchDirectory(name)) << name;
  EXPECT_EQ(SearchDirectory("A.B.C"), "A.B.C");  // a second dot is allowed
}

TEST(SearchDirectory, FindsCaseInsensitivelyAndAnswersInUpperCase) {
  TempTree tree;
  tree.File("list.txt");
  tree.File("Mixed.Dat");
  EXPECT_EQ(SearchDirectory("LIST.TXT"), "LIST.TXT");
  EXPECT_EQ(SearchDirectory("list.txt"), "LIST.TXT");
  EXPECT_EQ(SearchDirectory("MIXED.DAT"), "MIXED.DAT");
  EXPECT_EQ(SearchDirectory("LIST.TX"), "");
  EXPECT_EQ(SearchDirectory("MISSING.TXT"), "");
}

TEST(SearchDirectory, FirstMatchInByteOrderOfTheNames) {
  TempTree tree;
  tree.File("b.txt");
  tree.File("a.dat");
  tree.File("A.TXT");
  tree.File("\xe9t\xe9.txt");  // above code 127: after every ASCII name
  tree.File("Z.TXT");
  EXPECT_EQ(SearchDirectory("*"), "A.TXT");  // 'A' < 'Z' < 'a'
  EXPECT_EQ(SearchDirectory("*.DAT"), "A.DAT");
  EXPECT_EQ(SearchDirectory("?.TXT"), "A.TXT");
  EXPECT_EQ(SearchDirectory("B*"), "B.TXT");
  EXPECT_EQ(SearchDirectory("\xe9*"), "\xe9T\xe9.TXT");  // only a to z fold
  EXPECT_EQ(SearchDirectory("*.BAK"), "");
}

TEST(SearchDirectory, OnlyOrdinaryFilesCount) {
  TempTree tree;
  tree.File(".hidden");
  tree.File(".A.TXT");
  tree.Dir("adir");
  tree.File("target.txt");
  tree.Link("target.txt", "link.txt");
  tree.Link("nowhere.txt", "dangling.txt");
  tree.Link("adir", "dirlink");
  tree.File("z.txt");

  EXPECT_EQ(SearchDirectory(".HIDDEN"), "");
  EXPECT_EQ(SearchDirectory(".*"), "");
  EXPECT_EQ(SearchDirectory("ADIR"), "");
  EXPECT_EQ(SearchDirectory("DIRLINK"), "");
  EXPECT_EQ(SearchDirectory("DANGLING.TXT"), "");
  EXPECT_EQ(SearchDirectory("LINK.TXT"), "LINK.TXT");  // links to files are followed
  // Skips the dot files, the directory and the dangling link on the way.
  EXPECT_EQ(SearchDirectory("*"), "LINK.TXT");
  EXPECT_EQ(SearchDirectory("D*"), "");
}

TEST(SearchDirectory, DirectoryPartsResolveWithoutRegardToCase) {
  TempTree tree;
  tree.File("Sub/Inner/deep.txt");
  tree.File("sub2/b.txt");
  tree.File("sub2/a.txt");
  tree.Dir("empty");
  tree.File("plain.txt");
  tree.Link("Sub", "sublink");
  struct Case {
    std::string name;
    std::string found;
  };
  const Case cases[] = {
      {"SUB\\INNER\\DEEP.TXT", "DEEP.TXT"},
      {"sub/inner/deep.txt", "DEEP.TXT"},
      {"SUB/INNER\\DEEP.TXT", "DEEP.TXT"},  // both separators mix
      {"SUB\\\\INNER\\DEEP.TXT", "DEEP.TXT"},
      {".\\SUB\\..\\SUB\\INNER\\DEEP.TXT", "DEEP.TXT"},
      {"SUBLINK\\INNER\\DEEP.TXT", "DEEP.TXT"},  // a link to a directory is followed
      {"SUB2\\", "A.TXT"},                       // empty last part: first file there
      {"SUB2/", "A.TXT"},
      {"SUB\\", ""},  // holds only a directory
      {"EMPTY\\", ""},
      {"MISSING\\DEEP.TXT", ""},
      {"PLAIN.TXT\\X", ""},         // a file is no directory
      {"S*\\INNER\\DEEP.TXT", ""},  // wildcards only in the last part
      {"SUB\\INNER\\D*", "DEEP.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(SearchDirectory(c.name), c.found) << c.name;

  // From the root, with every part typed in upper case.
  std::string absolute;
  for (char ch : (tree.root() / "sub2").string())
    absolute.push_back(ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch);
  EXPECT_EQ(SearchDirectory(absolute + "\\B.TXT"), "B.TXT");
  EXPECT_EQ(SearchDirectory(absolute + "/"), "A.TXT");
}

}  // namespace
}  // namespace tarnwell
