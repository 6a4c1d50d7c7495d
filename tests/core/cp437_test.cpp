#include "core/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace tarnwell {
namespace {

TEST(Cp437Test, EveryByteHasItsOwnVisibleGlyphAndComesBackFromIt) {
  std::set<char32_t> seen;
  for (int b = 1; b <= 255; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const char32_t glyph = Cp437Glyph(byte);
    // Never a control code of the terminal: C0, DEL or C1.
    EXPECT_GE(glyph, U' ') << b;
    EXPECT_FALSE(glyph >= 0x7F && glyph <= 0x9F) << b;
    EXPECT_TRUE(seen.insert(glyph).second) << "glyph of " << b << " used twice";
    EXPECT_EQ(Cp437FromUnicode(glyph), byte) << b;
  }
  // 0 shows as a blank, and a typed blank is 32.
  EXPECT_EQ(Cp437Glyph(0), U' ');
}

TEST(Cp437Test, KnownGlyphs) {
  EXPECT_EQ(Cp437Glyph(0x01), U'\u263A');  // smiling face
  EXPECT_EQ(Cp437Glyph(0x07), U'\u2022');  // bullet, not the bell
  EXPECT_EQ(Cp437Glyph(0x0D), U'\u266A');  // note, not a carriage return
  EXPECT_EQ(Cp437Glyph(0x1B), U'\u2190');  // arrow, not an escape
  EXPECT_EQ(Cp437Glyph('A'), U'A');
  EXPECT_EQ(Cp437Glyph(0x7F), U'\u2302');
  EXPECT_EQ(Cp437Glyph(0x82), U'\u00E9');
  EXPECT_EQ(Cp437Glyph(0xB3), U'\u2502');
  EXPECT_EQ(Cp437Glyph(0xC9), U'\u2554');
  EXPECT_EQ(Cp437Glyph(0xE1), U'\u00DF');
  EXPECT_EQ(Cp437Glyph(0xFF), U'\u00A0');
}

TEST(Cp437Test, TypedCharactersOutsideTheCodePageHaveNoByte) {
  EXPECT_EQ(Cp437FromUnicode(U'\u20AC'), std::nullopt);  // euro sign
  EXPECT_EQ(Cp437FromUnicode(U'\u00E3'), std::nullopt);  // a with tilde
  EXPECT_EQ(Cp437FromUnicode(U'\U0001F600'), std::nullopt);
  EXPECT_EQ(Cp437FromUnicode(0x01), std::nullopt);  // a control code is no glyph
  EXPECT_EQ(Cp437FromUnicode(0x85), std::nullopt);  // nor is a C1 code
}

TEST(Cp437Test, LookAlikesMapToTheGlyphDrawnTheSame) {
  EXPECT_EQ(Cp437FromUnicode(U'\u03B2'), 0xE1);  // beta
  EXPECT_EQ(Cp437FromUnicode(U'\u03BC'), 0xE6);  // mu
  EXPECT_EQ(Cp437FromUnicode(U'\u2126'), 0xEA);  // ohm sign
}

}  // namespace
}  // namespace tarnwell
