// One selected result composed into a preview that already holds a buffer
// (the previous preview, of the same size or another): the preview takes
// the result's values, gray and RGB gaining an alpha of 255, whatever it
// held before, and the result is left as it was.
#include <gtest/gtest.h>

#include <vector>

#include "plugin/runs/PreviewComposer.h"

namespace composer_reuse_test {

using kovo_library::Kovo;
using kovo_library::KovoList;

// A result whose every value differs: x + 7 y + 61 z + 29 c.
Kovo<float> patterned(unsigned int w, unsigned int h, unsigned int d, unsigned int s) {
  Kovo<float> image(w, h, d, s);
  for (unsigned int c = 0; c < s; ++c)
    for (unsigned int z = 0; z < d; ++z)
      for (unsigned int y = 0; y < h; ++y)
        for (unsigned int x = 0; x < w; ++x) image(x, y, z, c) = static_cast<float>(x + 7 * y + 61 * z + 29 * c);
  return image;
}

bool sameValues(const Kovo<float> &a, const Kovo<float> &b) {
  if (a.width != b.width || a.height != b.height || a.depth != b.depth || a.spectrum != b.spectrum) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k]) return false;
  return true;
}

struct Case {
  const char *name;
  unsigned int width, height, depth, channels;
  unsigned int shownChannels; // what the preview shows
};

TEST(PreviewComposerReuse, OneResultOverAnyPreviousPreview) {
  const Case cases[] = {
      {"gray", 9, 4, 1, 1, 2},   {"gray and alpha", 9, 4, 1, 2, 2}, {"RGB", 9, 4, 1, 3, 4},
      {"RGBA", 9, 4, 1, 4, 4},   {"RGB volume", 5, 3, 2, 3, 4},     {"five channels", 6, 2, 1, 5, 5},
  };
  // What the preview held before: nothing, a buffer of the very size the
  // result needs, a smaller one, a larger one, and a view of other values.
  const std::vector<float> outside(4096, -1.0f);
  for (const Case &c : cases)
    for (int before = 0; before < 5; ++before) {
      SCOPED_TRACE(testing::Message() << c.name << ", previous preview " << before);
      KovoList<float> results(1);
      results[0] = patterned(c.width, c.height, c.depth, c.channels);
      const Kovo<float> original(results[0], false);
      Kovo<float> preview;
      if (before == 1) preview.assign(c.width, c.height, c.depth, c.shownChannels, -3.0f);
      if (before == 2) preview.assign(2, 2, 1, 1, -3.0f);
      if (before == 3) preview.assign(40, 40, 1, 4, -3.0f);
      if (before == 4) preview.assign(outside.data(), 8, 8, 1, 1, true);
      PreviewComposer::compose(results, preview, VamoQt::PreviewMode::FirstOutput, 100, 100);
      ASSERT_EQ(preview.width, c.width);
      ASSERT_EQ(preview.height, c.height);
      ASSERT_EQ(preview.depth, c.depth);
      ASSERT_EQ(preview.spectrum, c.shownChannels);
      EXPECT_FALSE(preview.is_shared);
      for (unsigned int ch = 0; ch < c.shownChannels; ++ch)
        for (unsigned int z = 0; z < c.depth; ++z)
          for (unsigned int y = 0; y < c.height; ++y)
            for (unsigned int x = 0; x < c.width; ++x) {
              const float expected =
                  ch < c.channels ? static_cast<float>(x + 7 * y + 61 * z + 29 * ch) : 255.0f;
              ASSERT_EQ(preview(x, y, z, ch), expected) << x << "," << y << "," << z << "," << ch;
            }
      EXPECT_TRUE(sameValues(results[0], original));
      EXPECT_EQ(outside[0], -1.0f);
    }
}

TEST(PreviewComposerReuse, EmptyResultEmptiesThePreview) {
  KovoList<float> results(1);
  Kovo<float> preview(5, 5, 1, 4, 1.0f);
  PreviewComposer::compose(results, preview, VamoQt::PreviewMode::FirstOutput, 100, 100);
  EXPECT_TRUE(preview.is_empty());
}

} // namespace composer_reuse_test
