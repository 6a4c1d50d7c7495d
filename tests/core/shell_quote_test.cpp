/*
 * Checks that ShellQuoted wraps a name in single quotes and writes control characters and bytes
 * that are not valid UTF-8 as backslash escapes in $'...' pieces, leaving readable UTF-8 as it is.
 */
#include "core/shell_quote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwell {
namespace {

TEST(ShellQuoteTest, QuotesNamesAndWritesOutWhatATerminalWouldActOn) {
  struct Case {
    std::string name;
    std::string quoted;
  };
  // A name that begins with an escaped byte still opens with an empty pair of quotes: 0x9b before
  // 2J gives '', then $'\233', then '2J'.
  const std::vector<Case> cases = {
      {"", "''"},
      {"list.txt", "'list.txt'"},
      {"two words/$HOME*", "'two words/$HOME*'"},
      {"it's", "'it'\\''s'"},
      {"\x1b[2J", "''$'\\033''[2J'"},
      {"a\x1b", "'a'$'\\033'"},
      {"a\n\tb", "'a'$'\\n\\t''b'"},
      {std::string("a\0b", 3), "'a'$'\\000''b'"},
      {"del\x7f", "'del'$'\\177'"},
      // UTF-8 characters a terminal shows stay; C1 controls, stray and
      // overlong bytes are written out.
      {"caf\xc3\xa9 \xe2\x86\x90", "'caf\xc3\xa9 \xe2\x86\x90'"},
      {"\xc2\x9b"
       "2J",
       "''$'\\302\\233''2J'"},
      {"\x9b"
       "2J",
       "''$'\\233''2J'"},
      {"\xc3", "''$'\\303'"},
      {"\xe0\x80\xaf", "''$'\\340\\200\\257'"},
      {"\xed\xa0\x80", "''$'\\355\\240\\200'"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShellQuoted(c.name), c.quoted) << c.quoted;
}

}  // namespace
}  // namespace tarnwell
