// The filters of the Sequences folder: frames made from known layers.
#include <gtest/gtest.h>

#include <string>

#include "LibraryTestUtil.h"

namespace sequences_test {

namespace {

using namespace LibraryTest;

ImageList runOn(const std::string &commands, const ImageList &layers) {
  const Outcome out = run(commands, layers);
  EXPECT_TRUE(out.ok) << commands << ": " << out.error;
  return out.images;
}

ImageList layersOf(std::initializer_list<Image> images) {
  ImageList list(unsigned(images.size()));
  unsigned k = 0;
  for (const Image &image : images) list[k++] = image;
  return list;
}

// Five frames of a cross-fade from 0 (below) to 200 (active): 0, 50, 100,
// 150 and 200, the first frame at the bottom (last in the list). A wipe
// from the left, hard, at the middle frame of three: the left half of the
// layer shows the active layer.
TEST(LibrarySequences, TransitionFramesBlend) {
  const ImageList layers = layersOf({makeImage(8, 6, 1, "200"), makeImage(8, 6, 1, "0")});
  const ImageList fade = runOn("fx_transition 5,0,0,0", layers);
  ASSERT_EQ(fade.size, 5u);
  for (unsigned k = 0; k < 5; ++k) {
    ASSERT_EQ(fade[k].spectrum, 2u);
    EXPECT_NEAR(at(fade[k], 3, 2, 0), 200 - 50 * k, 1e-3) << k;
    EXPECT_EQ(at(fade[k], 3, 2, 1), 255) << k;
  }
  const ImageList wipe = runOn("fx_transition 3,1,0,0", layers);
  ASSERT_EQ(wipe.size, 3u);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(at(wipe[1], x, 2, 0), x <= 3 ? 200 : 0) << x;
}

// Two frames of a whole turn about the middle: the layer, then the layer
// turned half-way, that is mirrored in both directions.
TEST(LibrarySequences, SpinTurnsAboutTheCenter) {
  const Image layer = makeImage(9, 7, 1, "x*20+y*3");
  const ImageList frames = runOn("fx_spin_zoom 2,360,100,50,50,1", layersOf({layer}));
  ASSERT_EQ(frames.size, 2u);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      ASSERT_NEAR(at(frames[1], x, y, 0), at(layer, x, y, 0), 1e-2) << x << "," << y;
      ASSERT_NEAR(at(frames[0], x, y, 0), at(layer, 8 - x, 6 - y, 0), 1e-2) << x << "," << y;
    }
}

// Frames 10, 50 and 30 from the bottom: differences 0, 40 and 20; the trail
// of two frames 10, 50, 50; the average of two 10, 30, 40. The list holds
// the top frame first.
TEST(LibrarySequences, TimeFiltersLookBack) {
  const ImageList frames =
      layersOf({makeImage(4, 3, 1, "30"), makeImage(4, 3, 1, "50"), makeImage(4, 3, 1, "10")});
  struct Case {
    const char *arguments;
    float top, middle, bottom;
  };
  const Case cases[] = {{"0,2,1", 20, 40, 0}, {"1,2,1", 50, 50, 10}, {"3,2,1", 40, 30, 10}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arguments);
    const ImageList out = runOn(std::string("fx_time_filter ") + c.arguments, frames);
    ASSERT_EQ(out.size, 3u);
    EXPECT_NEAR(at(out[0], 1, 1, 0), c.top, 1e-3);
    EXPECT_NEAR(at(out[1], 1, 1, 0), c.middle, 1e-3);
    EXPECT_NEAR(at(out[2], 1, 1, 0), c.bottom, 1e-3);
  }
}

} // namespace

} // namespace sequences_test
