/*
 * Checks that two names count as the same file when they lead to one existing regular file,
 * whatever the spelling, separators or links, and that equal contents do not matter.
 */
#include "fs/file_identity.h"

#include <gtest/gtest.h>

#include "support/temp_tree.h"

namespace tarnwell {
namespace {

using test::TempTree;

TEST(SameFile, LinksAndSpellingsOfOneFileAreTheSame) {
  TempTree tree;
  tree.File("sub/list.txt", "same bytes");
  tree.File("copy.txt", "same bytes");
  tree.Link("sub/list.txt", "soft.txt");
  tree.HardLink("sub/list.txt", "hard.txt");
  tree.Link("nowhere", "dangling.txt");
  tree.Dir("folder");

  EXPECT_TRUE(SameFile("SUB\\LIST.TXT", "sub/list.txt"));
  EXPECT_TRUE(SameFile("SUB\\LIST.TXT", "SOFT.TXT"));
  EXPECT_TRUE(SameFile("HARD.TXT", "SOFT.TXT"));
  EXPECT_TRUE(SameFile(".\\SUB\\..\\HARD.TXT", (tree.root() / "sub" / "list.txt").string()));

  EXPECT_FALSE(SameFile("SUB\\LIST.TXT", "COPY.TXT"));  // equal bytes, other file
  EXPECT_FALSE(SameFile("SUB\\LIST.TXT", "MISSING.TXT"));
  // A name without a file behind it is not even the same as itself.
  EXPECT_FALSE(SameFile("MISSING.TXT", "MISSING.TXT"));
  EXPECT_FALSE(SameFile("DANGLING.TXT", "DANGLING.TXT"));
  // The folder exists, but directories have no part in this comparison.
  EXPECT_FALSE(SameFile("FOLDER", "FOLDER"));
}

TEST(IdentityOf, OnlyForExistingFiles) {
  TempTree tree;
  tree.File("a.txt");
  tree.File("b.txt");
  const auto a = IdentityOf("A.TXT");
  const auto b = IdentityOf("B.TXT");
  // Stops the test here if either is empty, since both are dereferenced next.
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(IdentityOf("a.txt"), a);
  EXPECT_EQ(IdentityOf("C.TXT"), std::nullopt);
}

}  // namespace
}  // namespace tarnwell
