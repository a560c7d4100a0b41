// The filters of the Segmentation folder on tiny layers whose regions are
// known.
#include <gtest/gtest.h>

#include <string>

#include "LibraryTestUtil.h"

namespace segmentation_test {

namespace {

using namespace LibraryTest;

Outcome runOn(const std::string &commands, const ImageList &layers) {
  Outcome out = run(commands, layers);
  EXPECT_TRUE(out.ok) << commands << ": " << out.error;
  EXPECT_GE(out.images.size, 1u) << commands;
  return out;
}

// Two noisy colors, 40 +- 4 and 200 +- 4: two clusters, each pixel painted
// in the mean of its own (40 and 200 exactly, the noise being symmetric).
TEST(LibrarySegmentation, KMeansPaintsTheClusterMeans) {
  const Image layer = makeImage(16, 12, 1, "(x<8?40:200)+(x%2?4:-4)");
  const Image out = runOn("fx_kmeans_colors 2,5,0,0,0,0", oneLayer(layer)).images[0];
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_NEAR(at(out, x, y, 0), x < 8 ? 40 : 200, 1e-3) << x << "," << y;
}

// A square of 60 in a field of 20 with a second square of 60 apart: the
// point in the first fills it alone (the field and the other square are
// not connected to it), half-way at 50 % opacity; the region may be cut out
// or given as a mask.
TEST(LibrarySegmentation, RegionFromPointTakesTheConnectedColors) {
  const std::string fill = "(x>=2&&x<6&&y>=2&&y<6)||(x>=10&&x<14)?60:20";
  const Image gray = makeImage(16, 12, 1, fill);
  // The point at (4,4) is at 4/15 and 4/11 of the layer.
  const std::string point = std::to_string(400.0 / 15) + "," + std::to_string(400.0 / 11);
  const Image filled = runOn("fx_flood_region " + point + ",10,0,0,255,255,255,50,0", oneLayer(gray)).images[0];
  const Image mask = runOn("fx_flood_region " + point + ",10,0,3,255,255,255,100,0", oneLayer(gray)).images[0];
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool in = x >= 2 && x < 6 && y >= 2 && y < 6;
      ASSERT_NEAR(at(filled, x, y, 0), in ? (60 + 255) / 2.0 : at(gray, x, y, 0), 1e-3) << x << "," << y;
      ASSERT_EQ(at(mask, x, y, 0), in ? 255 : 0) << x << "," << y;
    }
  const Image cut = runOn("fx_flood_region " + point + ",10,0,1,0,0,0,100,0", oneLayer(gray)).images[0];
  ASSERT_EQ(cut.spectrum, 2u);
  EXPECT_EQ(at(cut, 3, 3, 1), 0);
  EXPECT_EQ(at(cut, 12, 3, 1), 255);
}

// Three light objects of 1, 4 and 9 pixels: the smallest size 2 counts two,
// of mean area 6.5 and largest 9.
TEST(LibrarySegmentation, CountObjectsWritesTheCount) {
  const Image layer = makeImage(15, 6, 1, "(x==1&&y==1)||(x>=5&&x<7&&y>=1&&y<3)||(x>=10&&x<13&&y>=1&&y<4)?255:0");
  const Outcome out = runOn("fx_count_objects 1,128,2,2,255,0,0,\"\"", oneLayer(layer));
  EXPECT_NE(out.status.find("2 objects; mean area 6.5 px; largest 9 px"), std::string::npos) << out.status;
  const Outcome none = runOn("fx_count_objects 1,128,10,2,255,0,0,\"\"", oneLayer(layer));
  EXPECT_NE(none.status.find("no object"), std::string::npos) << none.status;
}

// An active layer dark on its left and light on its right; the layer below
// marks one point of each side, red and blue: the floods meet at the step,
// each side taking its marker's color (the two columns of the step, of
// equal gradient, may go either way); kept alone, the red side stays
// opaque and the blue side turns transparent. The markers' layer stays.
TEST(LibrarySegmentation, MarkersGrowToTheEdges) {
  ImageList layers(2);
  layers[0] = makeImage(16, 12, 3, "x<8?30:220");
  layers[1] = makeImage(16, 12, 3, "x==2&&y==5?(c==0?255:0):x==13&&y==6?(c==2?255:0):0");
  const Image flat = runOn("fx_marker_watershed 0,2,255,255,255", layers).images[0];
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      if (x == 7 || x == 8) continue;
      ASSERT_EQ(at(flat, x, y, 0), x < 8 ? 255 : 0) << x << "," << y;
      ASSERT_EQ(at(flat, x, y, 2), x < 8 ? 0 : 255) << x << "," << y;
    }
  const Image kept = runOn("fx_marker_watershed 0,3,255,0,0", layers).images[0];
  ASSERT_EQ(kept.spectrum, 4u);
  EXPECT_EQ(at(kept, 3, 3, 3), 255);
  EXPECT_EQ(at(kept, 3, 3, 0), 30);
  EXPECT_EQ(at(kept, 12, 3, 3), 0);
  const Outcome both = runOn("fx_marker_watershed 0,3,255,0,0", layers);
  ASSERT_EQ(both.images.size, 2u);
  EXPECT_EQ(at(both.images[1], 2, 5, 0), 255);
}

} // namespace

} // namespace segmentation_test
