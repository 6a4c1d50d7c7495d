/*
 * Checks the reading of lines that hold an address and a time in seconds. A good line gives an
 * entry, an empty one is skipped and a malformed one is a fault.
 */
#include "list/wpagebbs_line.h"

#include <gtest/gtest.h>

namespace tarnwell::list {
namespace {

TEST(ParseWpagebbsLine, ReadsThePaddedAddressAndTime) {
  // 32 characters of address, a blank, 14 of time.
  const Parsed parsed = ParseWpagebbsLine("n6rme.#nca.ca.usa.noam           1508345100    ");
  ASSERT_EQ(parsed.kind, Parsed::Kind::Entry);
  EXPECT_EQ(parsed.entry,
            (Entry{.call = "N6RME", .route = {"#NCA", "CA", "USA", "NOAM"}, .date = 1508345100}));
  EXPECT_EQ(ParseWpagebbsLine("").kind, Parsed::Kind::Skip);
}

TEST(ParseWpagebbsLine, ReportsLinesOfAnotherShape) {
  // In turn: no time, a letter in the time, a second number, a call without a digit, and a time
  // too large for 64 bits.
  for (const char* line : {"n6rme.#nca.ca.usa.noam", "n6rme.#nca.ca.usa.noam 15083x", "n6rme.ca.usa 1 2",
                           "nocall.ca.usa 1508345100", "n6rme.ca.usa 99999999999999999999"}) {
    EXPECT_EQ(ParseWpagebbsLine(line).kind, Parsed::Kind::Fault) << line;
  }
}

}  // namespace
}  // namespace tarnwell::list
