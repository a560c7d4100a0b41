// Text drawing: the measured size of texts (expected widths computed from
// the font's own glyph widths and the spacing rules), the spacing unit by
// height, the shape fit, the 2047-character cut, colours over 1, 3 and 5
// channels, background boxes, and the blends on unsigned char images.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "library/core/list.h"

namespace draw_text_test {

using namespace kovo_library;

namespace {

// Width of glyph c in the variable-width font of height h.
unsigned int gw(unsigned int h, unsigned char c) { return (*KovoList<unsigned char>::font(h, true))[c].width; }

// The size of a text measured by drawing it into an empty image.
Kovo<float> measured(const std::string &text, unsigned int h, int x0 = 0, int y0 = 0) {
  Kovo<float> img;
  const float one = 1;
  img.draw_text(x0, y0, "%s", &one, 1.0f, h, text.c_str());
  return img;
}

struct size_case {
  const char *text;
  long width, height;
};

// At height 13 the unit is 1 and the shape fit gives 0 (masks of 13 rows).
TEST(DrawText, LayoutSizesAtHeight13) {
  const unsigned int h = 13;
  const long A = gw(h, 'A'), B = gw(h, 'B'), dot = gw(h, '.'), sp = gw(h, ' ');
  const size_case cases[] = {
    { "A", 1 + A, 13 },
    { "AB", 1 + A + 1 + B, 13 },
    { "A\n", 1 + A, 26 },
    { "\nA", 1 + A, 26 },
    { "A\nAB", 1 + A + 1 + B, 26 },
    // '.' is 2u after its predecessor, a digit after '.' u, anything else 4u.
    { "1.5", 6 + gw(h, '1') + dot + gw(h, '5'), 13 },
    { "a.b", 1 + gw(h, 'a') + 3 + dot + 5 + gw(h, 'b'), 13 },
    // A space does not become the previous glyph: 'a' still follows 'l' (u).
    { "l a", 1 + gw(h, 'l') + sp + 2 + gw(h, 'a'), 13 },
    { "\tA", 4 * sp + 1 + A, 13 },
    { " ", sp, 13 },
    { "!,x", 3 + gw(h, '!') + 5 + gw(h, ',') + 5 + gw(h, 'x'), 13 },
    { "'A", 2 + gw(h, '\'') + 2 + A, 13 },
  };
  for (const size_case &c : cases) {
    SCOPED_TRACE(c.text);
    const Kovo<float> img = measured(c.text, h);
    EXPECT_EQ((long)img.width, c.width);
    EXPECT_EQ((long)img.height, c.height);
    EXPECT_EQ(img.spectrum, 1U);
  }
}

TEST(DrawText, EmptyTextsAndHeightZero) {
  EXPECT_TRUE(measured("", 13).is_empty());
  EXPECT_TRUE(measured("A", 0).is_empty());
  Kovo<float> img(4, 4, 1, 1, 5.0f);
  const float one = 1;
  img.draw_text(0, 0, "%s", &one, 1.0f, 0U, "A");
  for (const float v : img) EXPECT_EQ(v, 5.0f);
}

// A glyph on the second line of "\nA"; the offset position of an empty image.
TEST(DrawText, PositionsOfLinesAndOrigin) {
  const Kovo<float> two = measured("\nA", 13);
  float top = 0, bottom = 0;
  for (unsigned int y = 0; y < 26; ++y)
    for (unsigned int x = 0; x < two.width; ++x) (y < 13 ? top : bottom) += two(x, y);
  EXPECT_EQ(top, 0.0f);
  EXPECT_GT(bottom, 0.0f);

  const Kovo<float> plain = measured("AB", 13), moved = measured("AB", 13, 5, 3);
  ASSERT_EQ(moved.width, plain.width + 5);
  ASSERT_EQ(moved.height, plain.height + 3);
  for (unsigned int y = 0; y < moved.height; ++y)
    for (unsigned int x = 0; x < moved.width; ++x) {
      const float expected = x >= 5 && y >= 3 ? plain(x - 5, y - 3) : 0.0f;
      ASSERT_EQ(moved(x, y), expected) << x << "," << y;
    }
}

// "AB" into an empty image: the masks' coverage blended over 0 with the
// foreground, glyph k at u + its offset after the previous one.
TEST(DrawText, EmptyImageHoldsTheCoverage) {
  const std::shared_ptr<const KovoList<unsigned char>> f = KovoList<unsigned char>::font(13, true);
  const Kovo<unsigned char> &a = (*f)[256 + 'A'], &b = (*f)[256 + 'B'];
  Kovo<float> img;
  const float fg = 2;
  img.draw_text(0, 0, "AB", &fg, 1.0f, 13U);
  ASSERT_EQ(img.width, 1 + a.width + 1 + b.width);
  for (unsigned int y = 0; y < 13; ++y) {
    EXPECT_EQ(img(0, y), 0.0f);
    for (unsigned int x = 0; x < a.width; ++x) ASSERT_FLOAT_EQ(img(1 + x, y), 2 * a(x, y) / 255.0f);
    for (unsigned int x = 0; x < b.width; ++x) ASSERT_FLOAT_EQ(img(2 + a.width + x, y), 2 * b(x, y) / 255.0f);
  }
}

// The spacing unit u by height, read from "..": each '.' is 2u after the
// previous glyph (offsets apply up to height 127; above, only u).
TEST(DrawText, SpacingUnitByHeight) {
  struct unit_case {
    unsigned int height, unit;
  };
  const unit_case cases[] = { { 47, 1 }, { 48, 2 }, { 64, 2 }, { 65, 3 },
                              { 115, 3 }, { 116, 4 }, { 127, 4 }, { 128, 4 } };
  for (const unit_case &c : cases) {
    SCOPED_TRACE(c.height);
    const long dot = gw(c.height, '.'), per_dot = c.height <= 127 ? 3 * c.unit : c.unit;
    EXPECT_EQ((long)measured("..", c.height).width, 2 * (per_dot + dot));
  }
}

// The shape fit pulls a glyph towards the previous one by 0 to 6 pixels
// from height 14 on; a hyphen and a glyph after a digit are not pulled.
TEST(DrawText, ShapeFitRange) {
  const char *pairs[] = { "AV", "To", "LT", "ww", "Ao", "oo", "rA", "P." };
  bool pulled = false;
  for (const unsigned int h : { 14U, 20U, 32U, 47U }) {
    for (const char *p : pairs) {
      SCOPED_TRACE(std::string(p) + " at " + std::to_string(h));
      const long base = 2 + gw(h, p[0]) + gw(h, p[1]);
      const long k = (long)measured(p, h).width - base;
      if (p[1] == '.') EXPECT_EQ(k, 2);
      else {
        EXPECT_GE(k, -6);
        EXPECT_LE(k, 0);
        pulled |= k < 0;
      }
    }
    EXPECT_EQ((long)measured("A-", h).width, 2 + gw(h, 'A') + gw(h, '-'));
    EXPECT_EQ((long)measured("1A", h).width, 2 + gw(h, '1') + gw(h, 'A'));
  }
  EXPECT_TRUE(pulled);
}

TEST(DrawText, LongTextsAreCutTo2047Characters) {
  const std::string text(3000, 'A');
  EXPECT_EQ((long)measured(text, 13).width, 2047L * (1 + gw(13, 'A')));
}

// Colours per channel: fully covered pixels take the foreground, uncovered
// ones keep their value; channels beyond three repeat the glyph's.
TEST(DrawText, ForegroundOnOneThreeAndFiveChannels) {
  const std::shared_ptr<const KovoList<unsigned char>> f = KovoList<unsigned char>::font(13, true);
  const Kovo<unsigned char> &mask = (*f)[256 + 'H'];
  const float fg[5] = { 10, 20, 30, 40, 50 };
  for (const unsigned int s : { 1U, 3U, 5U }) {
    SCOPED_TRACE(s);
    Kovo<float> img(20, 15, 1, s, 7.0f);
    img.draw_text(2, 1, "H", fg, 1.0f, 13U);
    for (unsigned int c = 0; c < s; ++c)
      for (unsigned int y = 0; y < 13; ++y)
        for (unsigned int x = 0; x < mask.width; ++x)
          ASSERT_EQ(img(3 + x, 1 + y, 0, c), mask(x, y) ? fg[c] : 7.0f) << x << "," << y << "," << c;
    EXPECT_EQ(img(2, 1, 0, 0), 7.0f);
  }
  // A foreground of 1, or none, leaves the glyph value 1.
  const float ones[3] = { 1, 1, 1 };
  Kovo<float> a(20, 15, 1, 3, 0.0f), b(20, 15, 1, 3, 0.0f);
  a.draw_text(0, 0, "H", ones, 1.0f, 13U);
  b.draw_text(0, 0, "H", (const float *)nullptr, 1.0f, 13U);
  for (unsigned int y = 0; y < 13; ++y)
    for (unsigned int x = 0; x < mask.width; ++x)
      for (unsigned int c = 0; c < 3; ++c) {
        ASSERT_EQ(a(1 + x, y, 0, c), mask(x, y) / 255.0f);
        ASSERT_EQ(b(1 + x, y, 0, c), mask(x, y) / 255.0f);
      }
}

// With a background, every pixel of the text's lines is covered: by a
// glyph, or by the boxes behind glyphs (their gaps included) and spaces.
TEST(DrawText, BackgroundBoxesLeaveNoGaps) {
  const char *text = "Ab c\tD.e";
  const unsigned int w = measured(text, 13).width;
  const float fg = 100, bg = 7;
  Kovo<float> img(w + 10, 20, 1, 1, 0.0f);
  img.draw_text(0, 0, "%s", &fg, &bg, 1.0f, 13U, text);
  for (unsigned int y = 0; y < 20; ++y)
    for (unsigned int x = 0; x < img.width; ++x) {
      const float v = img(x, y);
      if (y < 13 && x < w) ASSERT_TRUE(v == fg || v == bg) << x << "," << y << ": " << v;
      else ASSERT_EQ(v, 0.0f) << x << "," << y;
    }
}

// Blends through the mask: unsigned char results are truncated.
TEST(DrawText, UnsignedCharBlendsTruncate) {
  const std::shared_ptr<const KovoList<unsigned char>> f = KovoList<unsigned char>::font(13, true);
  const Kovo<unsigned char> &mask = (*f)[256 + 'H'];
  unsigned int x0 = 0, y0 = 0;
  while (!mask(x0, y0))
    if (++x0 == mask.width) x0 = 0, ++y0;
  const unsigned char fg8 = 255;
  const float fg = 255;
  Kovo<unsigned char> bytes(20, 15, 1, 1, (unsigned char)0);
  Kovo<float> floats(20, 15, 1, 1, 0.0f);
  bytes.draw_text(0, 0, "H", &fg8, 0.5f, 13U);
  floats.draw_text(0, 0, "H", &fg, 0.5f, 13U);
  EXPECT_EQ(floats(1 + x0, y0), 127.5f);
  EXPECT_EQ(bytes(1 + x0, y0), 127);
  // Box and glyph on unsigned char: background 10 at opacity 0.5 gives 5,
  // then the glyph: (127.5 * 255 + 127.5 * 5) / 255 = 130.
  const unsigned char bg8 = 10;
  Kovo<unsigned char> boxed(20, 15, 1, 1, (unsigned char)0);
  boxed.draw_text(0, 0, "H", &fg8, &bg8, 0.5f, 13U);
  EXPECT_EQ(boxed(0, 0), 5);
  EXPECT_EQ(boxed(1 + x0, y0), 130);
}

} // namespace

} // namespace draw_text_test
