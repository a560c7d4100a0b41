// The filters that take several layers, on layers of any channel counts and
// sizes: the usual GIMP case of an RGBA layer over an RGB background, gray
// over colour, a smaller layer below.
#include <gtest/gtest.h>

#include <string>

#include "LibraryTestUtil.h"

namespace several_layers_test {

namespace {

using namespace LibraryTest;

struct Pair {
  int activeChannels, belowChannels;
  int belowWidth, belowHeight;
};

const Pair pairs[] = {
  {4, 3, 12, 10}, {3, 4, 12, 10}, {1, 3, 12, 10}, {3, 1, 12, 10}, {2, 4, 12, 10}, {4, 3, 7, 13}, {3, 3, 20, 5},
};

const char activeFill[] = "c==s-1&&(s==2||s==4)?40+15*x:(x*21+y*7+c*50)%256";

ImageList activeAndBelow(const Pair &p) {
  ImageList layers(2);
  layers[0] = makeImage(12, 10, p.activeChannels, activeFill);
  layers[1] = makeImage(p.belowWidth, p.belowHeight, p.belowChannels, "(x*13+y*29+c*70)%256");
  return layers;
}

// At Amount 0 nothing moves: the active layer comes back as it was, alone,
// whatever the layer below.
TEST(LibrarySeveralLayers, MorphAtAmountZeroKeepsTheActiveLayer) {
  for (const Pair &p : pairs) {
    SCOPED_TRACE(std::to_string(p.activeChannels) + " over " + std::to_string(p.belowChannels) + " (" +
                 std::to_string(p.belowWidth) + "x" + std::to_string(p.belowHeight) + ")");
    const ImageList layers = activeAndBelow(p);
    const Outcome out = run("_input_layers=2 fx_morph_below 0,0.2,5", layers);
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.images.size, 1u);
    const Image &image = out.images[0];
    ASSERT_EQ(image.width, layers[0].width);
    ASSERT_EQ(image.height, layers[0].height);
    ASSERT_EQ(image.spectrum, layers[0].spectrum);
    for (unsigned int v = 0; v < image.size(); ++v) ASSERT_NEAR(image.data[v], layers[0].data[v], 1e-3) << v;
  }
}

// Toward a layer below that holds the same picture in other channels, at
// Amount 100, the pixels stay about where they are.
TEST(LibrarySeveralLayers, MorphTowardTheSamePictureMovesLittle) {
  for (const Pair &p : {Pair{4, 3, 12, 10}, Pair{3, 1, 12, 10}, Pair{1, 4, 12, 10}}) {
    SCOPED_TRACE(std::to_string(p.activeChannels) + " over " + std::to_string(p.belowChannels));
    ImageList layers(2);
    const std::string smooth = "c==s-1&&(s==2||s==4)?255:120+80*sin(x/3)*cos(y/4)";
    layers[0] = makeImage(12, 10, p.activeChannels, smooth);
    layers[1] = makeImage(12, 10, p.belowChannels, smooth);
    const Outcome out = run("_input_layers=2 fx_morph_below 100,0.2,5", layers);
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.images.size, 1u);
    ASSERT_EQ(out.images[0].spectrum, layers[0].spectrum);
    double error = 0;
    for (unsigned int v = 0; v < layers[0].size(); ++v) error += std::abs(out.images[0].data[v] - layers[0].data[v]);
    EXPECT_LT(error / layers[0].size(), 2.0);
  }
}

} // namespace

} // namespace several_layers_test
