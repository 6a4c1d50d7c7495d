/*
 * Pins down two helpers for typed path names: one cuts off everything up to the last separator,
 * the other reports whether the directory search finds a file under exactly that remaining name.
 */
#include "files/file_name_pieces.h"

#include <gtest/gtest.h>

#include "fs/directory_search.h"
#include "support/temp_tree.h"

namespace tarnwell {
namespace {

using test::TempTree;

TEST(BareName, TextAfterTheLastSeparator) {
  struct Case {
    const char* name;
    const char* bare;
  };
  const Case cases[] = {
      {"LIST.TXT", "LIST.TXT"},
      {"BBS\\LISTS\\LIST.TXT", "LIST.TXT"},
      {"BBS/LIST.TXT", "LIST.TXT"},
      {"A\\B/C", "C"},
      {"A/B\\C", "C"},
      {"\\LIST.TXT", "LIST.TXT"},
      {"BBS\\", ""},
      {"\\", ""},
      {"", ""},
      {"A:LIST.TXT", "A:LIST.TXT"},  // a colon is no separator
      {"*.TXT", "*.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(BareName(c.name), c.bare) << c.name;
}

TEST(NameExists, OnlyWhenTheSearchFindsTheBareName) {
  // The files lie on disk in lower case and are asked for in capitals, so the true rows also show
  // that letter case does not matter.
  TempTree tree;
  tree.File("bbs/list.txt");
  tree.File("other.txt");
  tree.Dir("folder");
  struct Case {
    const char* name;
    bool exists;
  };
  const Case cases[] = {
      {"OTHER.TXT", true},      {"BBS\\LIST.TXT", true}, {"BBS/LIST.TXT", true},
      {"L*.TXT", false},                           // finds a file, but not under that name
      {"BBS\\L?ST.TXT", false}, {"BBS\\", false},  // finds LIST.TXT, the bare name is empty
      {"FOLDER", false},        {"MISSING.TXT", false},  {"NOWHERE\\LIST.TXT", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NameExists(c.name), c.exists) << c.name;
  // A malformed name throws instead of returning false, so callers have to handle both. OTHER.TXT
  // exists, yet the colon alone makes the second name throw.
  EXPECT_THROW(NameExists("BBS\\LIST;1"), MalformedName);
  EXPECT_THROW(NameExists("A:OTHER.TXT"), MalformedName);
}

}  // namespace
}  // namespace tarnwell
