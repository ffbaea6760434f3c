/*
 * Checks the conversion between colours and six-digit hex text in both directions, then the errors
 * for bad input. Formatting takes byte colours and drops alpha, while parsing gives float channels
 * with alpha 1, so a round trip holds only for opaque colours. Parsing looks at the first six
 * characters and throws std::invalid_argument, quoting the text, when they are not all hex digits.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/core/qz_color.h"

namespace {

TEST(QZColorHex, BytesToUpperCaseDigitsWithoutAlpha) {
  EXPECT_EQ(QZColor::ColorToHex({255, 128, 0, 17}), "FF8000");
  EXPECT_EQ(QZColor::ColorToHex({0, 0, 0, 0}), "000000");
  // Small bytes keep their leading zero: 1 becomes 01.
  EXPECT_EQ(QZColor::ColorToHex({1, 171, 254, 255}), "01ABFE");
}

TEST(QZColorHex, TextToColourIgnoresAnythingAfterSixDigits) {
  struct Row {
    const char* text;
    host::Color expected;
  };
  const Row rows[] = {
      {"FF8000", {1, 128 / 255.0f, 0, 1}},
      {"ff8000cc", {1, 128 / 255.0f, 0, 1}},
      {"000000", {0, 0, 0, 1}},
      {"aBcDeF", {0xAB / 255.0f, 0xCD / 255.0f, 0xEF / 255.0f, 1}},
      {"123456 and more", {0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 1}},
  };
  for (const Row& r : rows) EXPECT_EQ(QZColor::HexToColor(r.text), r.expected) << r.text;
}

// As v runs over 0 to 255, each of the three channels takes every byte value once, in a different
// order. For v = 1 the text is 01FE5B.
TEST(QZColorHex, EveryByteSurvivesARoundTrip) {
  for (int v = 0; v < 256; ++v) {
    const auto b = static_cast<std::uint8_t>(v);
    const host::Color32 bytes{b, static_cast<std::uint8_t>(255 - v),
                              static_cast<std::uint8_t>(v ^ 0x5A), 255};
    const std::string hex = QZColor::ColorToHex(bytes);
    ASSERT_EQ(host::ToColor32(QZColor::HexToColor(hex)), bytes) << hex;
    ASSERT_EQ(QZColor::ColorToHex(host::ToColor32(QZColor::HexToColor(hex))), hex);
  }
}

// The list includes signs, spaces and an 0x prefix, which a general number parser might accept.
TEST(QZColorHex, MalformedTextIsRejectedNamingIt) {
  const char* rejected[] = {
      "",       "FF80",    "FF800",  "#FF8000", "0xFF8000", "FF80G0", "GF8000",
      "FF800G", " FF8000", "FF 800", "+F8000",  "-F8000",   "FF80-0", "zzzzzz",
  };
  for (const char* text : rejected) {
    SCOPED_TRACE(text);
    try {
      QZColor::HexToColor(text);
      // This records a failure without throwing, so the catch below does not hide it.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find('"' + std::string(text) + '"'), std::string::npos)
          << e.what();
    }
  }
}

TEST(QZColorHex, TheErrorQuotesLongOrUnprintableTextShortened) {
  struct Case {
    std::string text, quoted;
  };
  // Long text is cut to 16 characters and its full length added. In short text the quote and the
  // backslash are written as hex escapes like the control bytes, so the quoted part stays
  // unambiguous.
  const Case cases[] = {
      {std::string(1 << 20, 'z'), "\"zzzzzzzzzzzzzzzz\" (1048576 characters)"},
      {"\n\"x\\\x01\xff", "\"\\x0a\\x22x\\x5c\\x01\\xff\""},
  };
  for (const Case& c : cases) {
    try {
      QZColor::HexToColor(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "HexToColor: " + c.quoted + " does not start with six hexadecimal digits");
    }
  }
}

}  // namespace
