// Aligned text ('%' and '~' positions, the empty-image path with one
// channel per colour) and fitted labels (the mixed-type operators, the
// height search, the styling of a rendering, placement and clipping).
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "library/core/list.h"
#include "library/draw/text_layout.h"

namespace aligned_label_test {

using namespace kovo_library;

namespace {

unsigned int gw(unsigned int h, unsigned char c) { return (*KovoList<unsigned char>::font(h, true))[c].width; }

// First and last columns holding a non-zero value in channel 0.
void ink_columns(const Kovo<float> &img, int &first, int &last) {
  first = last = -1;
  for (unsigned int x = 0; x < img.width; ++x)
    for (unsigned int y = 0; y < img.height; ++y)
      if (img(x, y)) {
        if (first < 0) first = (int)x;
        last = (int)x;
        break;
      }
}

TEST(DrawTextAligned, PercentAndAlignedPositions) {
  const float one = 1;
  const unsigned int A = gw(13, 'A');
  struct position_case {
    float x;
    char unit;
    int first;
  };
  const position_case cases[] = {
    { 50, '%', 50 + 1 },              // 50% of 100: the text box starts at 50, the glyph after u
    { 100, '%', 100 + 1 },            // past the right edge: nothing visible
    { 1, '~', (int)(101 - (1 + A)) + 1 },  // ends at the right border
    { 0.5f, '~', (int)std::floor(0.5f * (101 - (1 + A)) + 0.5f) + 1 },
    { 7.4f, 0, 7 + 1 },
    { 7.5f, 0, 8 + 1 },
  };
  for (const position_case &c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + c.unit);
    Kovo<float> img(101, 20, 1, 1, 0.0f);
    img.draw_text_aligned(c.x, 0, c.unit, 0, "A", &one, 1, 13, 1);
    int first, last;
    ink_columns(img, first, last);
    if (c.first > 100) EXPECT_EQ(first, -1);
    else {
      EXPECT_EQ(first, c.first);
      EXPECT_EQ(last, c.first + (int)A - 1);
    }
  }
  // '~' along y: the text's line ends on the last row (40 - 13 = 27).
  Kovo<float> img(30, 40, 1, 1, 0.0f);
  img.draw_text_aligned(0, 1, 0, '~', "A", &one, 1, 13, 1);
  float above = 0, inside = 0;
  for (unsigned int x = 0; x < 30; ++x)
    for (unsigned int y = 0; y < 40; ++y) (y < 27 ? above : inside) += img(x, y);
  EXPECT_EQ(above, 0.0f);
  EXPECT_GT(inside, 0.0f);
}

// Into an empty image: the text's mask, one channel per colour value.
TEST(DrawTextAligned, EmptyImageGetsOneChannelPerColour) {
  Kovo<float> mask;
  const float one = 1;
  mask.draw_text(0, 0, "Hi", &one, 1.0f, 13U);
  const float colors[3] = { 2, 3, 4 };
  Kovo<float> img;
  img.draw_text_aligned(50, 50, '%', '~', "Hi", colors, 1, 13, 3);  // '%' and '~' count as 0
  ASSERT_EQ(img.width, mask.width);
  ASSERT_EQ(img.height, mask.height);
  ASSERT_EQ(img.spectrum, 3U);
  for (unsigned int c = 0; c < 3; ++c)
    for (unsigned int y = 0; y < img.height; ++y)
      for (unsigned int x = 0; x < img.width; ++x) ASSERT_EQ(img(x, y, 0, c), mask(x, y) * colors[c]);
  Kovo<float> moved;
  moved.draw_text_aligned(4, 2, 0, 0, "Hi", colors, 1, 13, 1);
  EXPECT_EQ(moved.width, mask.width + 4);
  EXPECT_EQ(moved.height, mask.height + 2);
  EXPECT_EQ(moved.spectrum, 1U);
  // Height 0 or negative draws nothing.
  Kovo<float> none;
  none.draw_text_aligned(0, 0, 0, 0, "Hi", colors, 1, 0, 1);
  none.draw_text_aligned(0, 0, 0, 0, "Hi", colors, 1, -5, 1);
  EXPECT_TRUE(none.is_empty());
}

TEST(LabelOperators, CyclicOperandsAndWrapping) {
  Kovo<unsigned char> bytes(1, 1, 1, 1, (unsigned char)10);
  bytes += Kovo<int>(1, 1, 1, 1, 300);
  EXPECT_EQ(bytes(0), 54);
  Kovo<int> ints(1, 1, 1, 1, 255);
  ints -= Kovo<unsigned char>(1, 1, 1, 1, (unsigned char)200);
  EXPECT_EQ(ints(0), 55);

  Kovo<int> seven(7, 1, 1, 1, 0), operand(3, 1, 1, 1, 0);
  for (int k = 0; k < 3; ++k) operand(k) = -(k + 1);
  Kovo<unsigned char> ops8(3, 1, 1, 1, (unsigned char)0);
  for (int k = 0; k < 3; ++k) ops8(k) = (unsigned char)(k + 1);
  seven -= ops8;
  const int expected[7] = { -1, -2, -3, -1, -2, -3, -1 };
  for (int k = 0; k < 7; ++k) EXPECT_EQ(seven(k), expected[k]);
  // A longer operand: its surplus is ignored.
  Kovo<unsigned char> two(2, 1, 1, 1, (unsigned char)250);
  two += Kovo<int>(5, 1, 1, 1, 10);
  EXPECT_EQ(two(0), 4);
  EXPECT_EQ(two(1), 4);
  // Empty operands change nothing.
  two += Kovo<int>();
  EXPECT_EQ(two(0), 4);

  // An operand viewing the instance's own bytes acts as a copy of them:
  // 0x01010101 adds 1 to every byte.
  Kovo<unsigned char> img(8, 1, 1, 1, (unsigned char)1);
  Kovo<int> view;
  view.assign((const int *)(const void *)img.data, 1, 1, 1, 1, true);
  img += view;
  for (int k = 0; k < 8; ++k) EXPECT_EQ(img(k), 2) << k;
}

// The styling of a rendering: glyph 255, outline 0, band 80.
TEST(FittedLabel, StylingOfASyntheticRendering) {
  Kovo<unsigned char> r(7, 7, 1, 1, (unsigned char)0);
  r(3, 3) = 255;
  text_detail::style_label(r);
  ASSERT_EQ(r.spectrum, 3U);
  for (unsigned int c = 0; c < 3; ++c)
    for (unsigned int y = 0; y < 7; ++y)
      for (unsigned int x = 0; x < 7; ++x) {
        const int dx = std::abs((int)x - 3), dy = std::abs((int)y - 3);
        const int expected = !dx && !dy ? 255 : dx <= 1 && dy <= 1 ? 0 : 80;
        ASSERT_EQ(r(x, y, 0, c), expected) << x << "," << y << "," << c;
      }
  // A uniform rendering becomes 0, its band too: the label is all 0.
  Kovo<unsigned char> flat(5, 4, 1, 1, (unsigned char)40);
  text_detail::style_label(flat);
  for (const unsigned char v : flat) ASSERT_EQ(v, 0);
  // Coverage 0..255 with other values: the rendering is normalised first.
  Kovo<unsigned char> grey(3, 1, 1, 1, (unsigned char)20);
  grey(2) = 120;
  text_detail::style_label(grey);
  EXPECT_EQ(grey(2), 255);
}

// Rendered at a height, the label's size.
void label_size(const char *text, unsigned int h, unsigned int &w, unsigned int &lh) {
  Kovo<unsigned char> r;
  const unsigned char white = 255;
  r.draw_text(0, 0, "%s", &white, 1.0f, h, text);
  w = r.width;
  lh = r.height;
}

TEST(FittedLabel, HeightSearch) {
  struct search_case {
    unsigned int width, height, start, expected;
  };
  const search_case cases[] = {
    { 400, 300, 32, 32 },   // 15 < 32 < 60 already
    { 400, 100, 32, 17 },   // 32, 26, 21, 17 (5 < 17 < 20)
    { 400, 2000, 32, 64 },  // 32, 40, 50, 63, 64: still below 100 rows
    { 400, 300, 13, 16 },   // 13, 16 (15 < 16)
  };
  for (const search_case &c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + " from " + std::to_string(c.start));
    Kovo<unsigned char> view(c.width, c.height, 1, 3, (unsigned char)0);
    unsigned int h = c.start;
    view.make_fitted_label("%s", &h, 0, "Hi");
    unsigned int lw, lh;
    label_size("Hi", h, lw, lh);
    EXPECT_EQ(h, c.expected);
    EXPECT_EQ(lh, c.expected);
    EXPECT_LT(lw, 7 * c.width / 10);
  }
}

TEST(FittedLabel, TooWideTextStopsAt13AndIsCut) {
  const std::string text(200, 'W');
  Kovo<unsigned char> view(100, 100, 1, 3, (unsigned char)200);
  unsigned int h = 32;
  view.make_fitted_label("%s", &h, 0, text.c_str());
  EXPECT_EQ(h, 13U);
  // The band covers the whole width of the top rows; the rows below stay.
  for (unsigned int x = 0; x < 100; ++x) {
    EXPECT_NE(view(x, 0, 0, 0), 200) << x;
    EXPECT_EQ(view(x, 13, 0, 0), 200) << x;
  }
}

TEST(FittedLabel, BottomPlacementAndClipping) {
  // A uniform label (a space) is all 0: blended at 0.85 it darkens the
  // pixels it covers and nothing else.
  // 100 rows: 32, 26, 21, 17 (5 < 17 < 20); 10 rows: down to 13, which
  // is taller than the view and clipped at its top.
  const unsigned char kept = (unsigned char)(200 * (1 - 0.85f));
  const unsigned int cases[2][2] = { { 100, 17 }, { 10, 13 } };
  for (const auto &c : cases) {
    const unsigned int H = c[0];
    SCOPED_TRACE(H);
    Kovo<unsigned char> view(40, H, 1, 3, (unsigned char)200);
    unsigned int h = 32;
    view.make_fitted_label(" ", &h, 1);
    EXPECT_EQ(h, c[1]);
    const unsigned int sp = gw(h, ' ');
    const int top = (int)H - (int)h;
    for (unsigned int y = 0; y < H; ++y)
      for (unsigned int x = 0; x < 40; ++x) {
        const bool covered = (int)y >= top && x < sp;
        ASSERT_EQ(view(x, y, 0, 1), covered ? kept : 200) << x << "," << y;
      }
  }
}

} // namespace

} // namespace aligned_label_test
