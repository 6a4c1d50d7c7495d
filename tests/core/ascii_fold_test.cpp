/*
 * Checks that upper-casing changes ASCII letters alone, in strings and single bytes; bytes above
 * 0x7F stay.
 */
#include "core/ascii_fold.h"

#include <gtest/gtest.h>

namespace tarnwell {
namespace {

TEST(FoldUpper, ChangesOnlyAToZ) {
  EXPECT_EQ(FoldUpper("abz{}AZ09`@[\x81\xe4"), "ABZ{}AZ09`@[\x81\xe4");
  EXPECT_EQ(FoldUpper('q'), 'Q');
  EXPECT_EQ(FoldUpper(static_cast<std::uint8_t>(0xe4)), 0xe4);
}

}  // namespace
}  // namespace tarnwell
