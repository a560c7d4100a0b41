// The filters of the Frequency folder on layers whose spectra are known.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "LibraryTestUtil.h"

namespace frequency_test {

namespace {

using namespace LibraryTest;

ImageList runOn(const std::string &commands, const ImageList &layers) {
  const Outcome out = run(commands, layers);
  EXPECT_TRUE(out.ok) << commands << ": " << out.error;
  return out.images;
}

// A pure sine of 4 periods over 32 pixels added to mid-gray is two peaks of
// the spectrum: notched, the layer is flat mid-gray again; the removed
// pattern is the sine itself around 128. The low frequencies kept, a sine
// of 1 period is left as it is.
TEST(LibraryFrequency, NotchesRemoveAPureSine) {
  const Image striped = makeImage(32, 32, 1, "128+40*sin(2*pi*4*x/32)");
  const ImageList cleaned = runOn("fx_periodic_noise 50,4,1,0", oneLayer(striped));
  const ImageList pattern = runOn("fx_periodic_noise 50,4,1,1", oneLayer(striped));
  const ImageList slow = runOn("fx_periodic_noise 50,10,1,0", oneLayer(makeImage(32, 32, 1, "128+40*sin(2*pi*x/32)")));
  ASSERT_EQ(cleaned.size, 1u);
  ASSERT_EQ(pattern.size, 1u);
  ASSERT_EQ(slow.size, 1u);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      ASSERT_NEAR(at(cleaned[0], x, y, 0), 128, 1e-2) << x << "," << y;
      ASSERT_NEAR(at(pattern[0], x, y, 0), at(striped, x, y, 0), 1e-2) << x << "," << y;
      ASSERT_NEAR(at(slow[0], x, y, 0), 128 + 40 * std::sin(2 * M_PI * x / 32), 1e-2) << x << "," << y;
    }
}

// A constant layer has its mean frequency alone, which the homomorphic
// filter keeps: the layer stays as it is, alpha too.
TEST(LibraryFrequency, HomomorphicKeepsAConstantLayer) {
  const ImageList out = runOn("fx_homomorphic 10,30,200", oneLayer(makeImage(16, 12, 4, "c==3?90:[200,100,50][c]")));
  ASSERT_EQ(out.size, 1u);
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(at(out[0], 5, 7, c), c == 3 ? 90 : (c == 0 ? 200 : c == 1 ? 100 : 50), 1e-2);
}

// The phase of a layer with the magnitude of a constant one (the mean
// alone) is that constant; a layer with its own phase and magnitude is
// itself. The layer below stays.
TEST(LibraryFrequency, PhaseAndMagnitudeSwap) {
  ImageList layers(2);
  layers[0] = makeImage(16, 12, 1, "(x*37+y*11)%200+20");
  layers[1] = makeImage(16, 12, 1, "100");
  const ImageList constant = runOn("fx_phase_magnitude 0", layers);
  ASSERT_EQ(constant.size, 2u);
  layers[1] = layers[0];
  const ImageList same = runOn("fx_phase_magnitude 1", layers);
  ASSERT_EQ(same.size, 2u);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      ASSERT_NEAR(at(constant[0], x, y, 0), 100, 1e-2) << x << "," << y;
      ASSERT_EQ(at(constant[1], x, y, 0), 100);
      ASSERT_NEAR(at(same[0], x, y, 0), at(layers[0], x, y, 0), 1e-2) << x << "," << y;
    }
}

} // namespace

} // namespace frequency_test
