// The built-in bitmap fonts: the four base fonts (sizes, value levels, ink
// of every printable glyph), fonts of other heights built from them
// (base font by height, resize, tone curve), variable widths, and the cache
// of 16 fonts with its handles that outlive an eviction.
#include <atomic>
#include <cmath>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "library/core/list.h"

namespace font_test {

using namespace kovo_library;

namespace {

typedef std::shared_ptr<const KovoList<unsigned char>> font_handle;

font_handle font(unsigned int h, bool variable) { return KovoList<unsigned char>::font(h, variable); }

std::set<int> levels_of(const KovoList<unsigned char> &f) {
  std::set<int> levels;
  for (unsigned int k = 256; k < 512; ++k)
    for (const unsigned char v : f[k]) levels.insert(v);
  return levels;
}

bool has_ink(const Kovo<unsigned char> &mask) {
  for (const unsigned char v : mask)
    if (v) return true;
  return false;
}

// Codes with a visible glyph: Latin-1 printable characters except the
// space and the no-break space (the soft hyphen shows as a hyphen).
bool is_visible(unsigned int k) { return (k > 32 && k < 127) || k > 160; }

// The tone curve applied after a resize: 255 (v / 255)^0.75, rounded.
unsigned char tone(unsigned char v) { return (unsigned char)std::lround(255 * std::pow(v / 255.0, 0.75)); }

TEST(Font, HeightZeroIsTheEmptyList) {
  EXPECT_EQ(font(0, false)->size, 0U);
  EXPECT_EQ(font(0, true)->size, 0U);
}

// At their own heights the four base fonts come unchanged: fixed cells,
// only their value levels, ink in every visible glyph, glyphs of value 1.
TEST(Font, BaseFontsAtTheirHeights) {
  struct base_case {
    unsigned int height, width;
    std::set<int> levels;
  };
  const base_case cases[] = {
    { 13, 10, { 0, 255 } },
    { 32, 26, { 0, 85, 170, 255 } },
    { 64, 52, { 0, 85, 170, 255 } },
    { 128, 104, { 0, 255 } },
  };
  for (const base_case &c : cases) {
    SCOPED_TRACE(c.height);
    const font_handle f = font(c.height, false);
    ASSERT_EQ(f->size, 512U);
    EXPECT_EQ(levels_of(*f), c.levels);
    for (unsigned int k = 0; k < 256; ++k) {
      const Kovo<unsigned char> &glyph = (*f)[k], &mask = (*f)[256 + k];
      ASSERT_EQ(mask.width, c.width);
      ASSERT_EQ(mask.height, c.height);
      ASSERT_EQ(mask.spectrum, 1U);
      ASSERT_EQ(glyph.width, c.width);
      ASSERT_EQ(glyph.height, c.height);
      ASSERT_EQ(glyph.depth, 1U);
      ASSERT_EQ(glyph.spectrum, 3U);
      for (const unsigned char v : glyph) ASSERT_EQ(v, 1);
      EXPECT_EQ(has_ink(mask), is_visible(k)) << "code " << k;
    }
  }
}

// Other heights: each glyph of the base font resized to max(1, h W / H) x
// h (average below the base height, cubic above), then the tone curve.
TEST(Font, OtherHeightsAreResizedBaseGlyphsWithTheToneCurve) {
  ASSERT_EQ(tone(1), 4);
  ASSERT_EQ(tone(128), 152);
  struct height_case {
    unsigned int height, base_height, width;
    int interpolation;
  };
  const height_case cases[] = {
    { 12, 13, 9, 2 },     // 12 * 10 / 13
    { 1, 13, 1, 2 },      // at least one column
    { 14, 32, 11, 2 },    // from base font 1, not 0
    { 40, 64, 32, 2 },
    { 200, 128, 162, 5 }, // from base font 3, scaled up
  };
  for (const height_case &c : cases) {
    SCOPED_TRACE(c.height);
    const font_handle f = font(c.height, false), base = font(c.base_height, false);
    ASSERT_EQ(f->size, 512U);
    for (unsigned int k = 0; k < 256; ++k) {
      Kovo<unsigned char> expected = (*base)[256 + k];
      expected.resize((int)c.width, (int)c.height, 1, 1, c.interpolation, kovo::boundary::dirichlet, 0, 0, 0, 0);
      for (unsigned char &v : expected) v = tone(v);
      const Kovo<unsigned char> &mask = (*f)[256 + k];
      ASSERT_EQ(mask.width, c.width) << "code " << k;
      ASSERT_EQ(mask.height, c.height) << "code " << k;
      ASSERT_EQ((*f)[k].width, c.width);
      ASSERT_EQ((*f)[k].spectrum, 3U);
      ASSERT_EQ(0, std::memcmp(mask.data, expected.data, expected.size())) << "code " << k;
    }
  }
}

TEST(Font, VariableWidths) {
  for (const unsigned int h : { 13U, 20U, 64U, 90U }) {
    SCOPED_TRACE(h);
    const font_handle f = font(h, true), fixed = font(h, false);
    const KovoList<unsigned char> &v = *f;
    EXPECT_EQ(v[256 + 32].width, v[256 + 'f'].width);
    EXPECT_EQ(v[32].width, v[256 + 'f'].width);
    // A glyph without ink keeps its cell.
    EXPECT_EQ(v[256 + 1].width, (*fixed)[256 + 1].width);
    for (const unsigned int k : { (unsigned int)'i', (unsigned int)'W', (unsigned int)'.', 233U }) {
      const Kovo<unsigned char> &mask = v[256 + k];
      ASSERT_LE(mask.width, (*fixed)[256 + k].width) << k;
      bool first = false, last = false;
      for (unsigned int y = 0; y < mask.height; ++y) {
        first |= mask(0, y) != 0;
        last |= mask(mask.width - 1, y) != 0;
      }
      EXPECT_TRUE(first && last) << "code " << k;
      EXPECT_EQ(v[k].width, mask.width);
      EXPECT_EQ(v[k].height, h);
    }
  }
}

TEST(FontCache, BothWidthModesTakeTheirOwnSlot) {
  const font_handle fixed = font(21, false), variable = font(21, true);
  EXPECT_NE(fixed.get(), variable.get());
  EXPECT_EQ(font(21, false).get(), fixed.get());
  EXPECT_EQ(font(21, true).get(), variable.get());
}

// The cache forgets the font built first: after 15 newer fonts it is still
// there, after the 16th it is built anew.
TEST(FontCache, SeventeenHeightsForgetTheFirst) {
  const font_handle first = font(41, false);
  std::vector<font_handle> newer;
  for (unsigned int h = 42; h < 57; ++h) newer.push_back(font(h, false));
  EXPECT_EQ(font(41, false).get(), first.get());
  font(57, false);
  const font_handle rebuilt = font(41, false);
  EXPECT_NE(rebuilt.get(), first.get());
  EXPECT_EQ(rebuilt->size, 512U);
  EXPECT_EQ((*rebuilt)[256 + 'A'].size(), (*first)[256 + 'A'].size());
  // Building it again forgot the next one, 42, and kept 43.
  EXPECT_EQ(font(43, false).get(), newer[1].get());
  EXPECT_NE(font(42, false).get(), newer[0].get());
}

TEST(FontCache, HeightsTooLargeAreRefused) {
  EXPECT_THROW(font(100000, true), KovoArgumentException);
  EXPECT_THROW(font(~0U, false), KovoArgumentException);
}

// A font that the cache forgets while another thread reads it stays whole.
TEST(FontCache, ForgottenFontStaysReadable) {
  const font_handle held = font(5, true);
  const Kovo<unsigned char> copy = (*held)[256 + 'A'];
  std::atomic<bool> stop(false);
  std::atomic<long> mismatches(0), reads(0);
  std::thread reader([&] {
    while (!stop.load()) {
      const font_handle f = held;
      const Kovo<unsigned char> &mask = (*f)[256 + 'A'];
      if (mask.size() != copy.size() || std::memcmp(mask.data, copy.data, copy.size())) ++mismatches;
      ++reads;
    }
  });
  for (unsigned int h = 30; h < 48; ++h) font(h, true);
  while (reads.load() < 10) std::this_thread::yield();
  stop = true;
  reader.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_NE(font(5, true).get(), held.get());
}

} // namespace

} // namespace font_test
