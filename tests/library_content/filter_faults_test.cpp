// Filters at the values where they used to fail: emptied text and file
// fields, the boundaries of the Gaussian blur, the styles and the
// orientation of the function graph, the overshoot of cubic rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <QFileInfo>
#include <QTemporaryDir>

#include "LibraryTestUtil.h"

namespace filter_faults_test {

namespace {

using namespace LibraryTest;

std::vector<float> values(const Image &image) { return std::vector<float>(image.data, image.data + image.size()); }

// An emptied text field leaves the layer as it was; an emptied file name
// to write to gives a plain message.
TEST(LibraryEmptyFields, LeaveTheLayerOrSayWhatIsMissing) {
  const Image layer = makeImage(12, 10, 4, "c==3?200:(x*21+y*7+c*50)%256");
  for (const char *line : {"fx_custom_expression \"\"",
                           "fx_function_graph \"\",-10,10,-1.2,1.2,255,64,32,2,1",
                           "fx_isosurface_3d \"\",0.6,30,60,80,5,200,160,60,32,32,40",
                           "fx_text_overlay \"\",10,10,32,255,255,255,255",
                           "fx_overlay_file \"\",0,0,100"}) {
    SCOPED_TRACE(line);
    const Outcome out = run(std::string("_input_layers=1 ") + line, oneLayer(layer));
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.images.size, 1u);
    EXPECT_EQ(values(out.images[0]), values(layer));
  }
  const Outcome save = run("_input_layers=5 fx_save_copy \"\"", oneLayer(layer));
  ASSERT_FALSE(save.ok);
  EXPECT_EQ(save.errorCommand, "error");
  EXPECT_NE(save.error.find("*** Choose the file to save the copy in."), std::string::npos) << save.error;
}

// Without a name the exported files are named by their number alone.
TEST(LibraryEmptyFields, ExportWithoutANameNumbersTheFiles) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ImageList layers(2);
  layers[0] = makeImage(3, 2, 3, "x");
  layers[1] = makeImage(2, 2, 1, "y");
  const Outcome out = run("fx_export_layers \"" + folder.path().toStdString() + "\",\"\",0", layers);
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_TRUE(QFileInfo::exists(folder.filePath("0.png")));
  EXPECT_TRUE(QFileInfo::exists(folder.filePath("1.png")));
}

// The blurred value of every pixel, summed.
double total(const Image &image) {
  double sum = 0;
  for (float v : values(image)) sum += v;
  return sum;
}

// Periodic: the layer wraps around, so that shifting the layer around
// shifts the blur alike, and no value is lost at the borders. Mirror: the
// layer is reflected at its borders, which loses no value either; black
// does lose some.
TEST(LibraryGaussianBoundaries, PeriodicAndMirrorHoldTheirProperties) {
  const Image layer = makeImage(16, 12, 2, "c==1?255:x<3&&y<4?250:20");
  const Outcome periodic = run("fx_gaussian_blur 2.5,2", oneLayer(layer));
  const Outcome shifted = run("shift 5,7,0,0,2 fx_gaussian_blur 2.5,2 shift -5,-7,0,0,2", oneLayer(layer));
  const Outcome mirror = run("fx_gaussian_blur 2.5,3", oneLayer(layer));
  const Outcome black = run("fx_gaussian_blur 2.5,0", oneLayer(layer));
  for (const Outcome *out : {&periodic, &shifted, &mirror, &black}) ASSERT_TRUE(out->ok) << out->error;
  const std::vector<float> a = values(periodic.images[0]), b = values(shifted.images[0]);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) ASSERT_NEAR(a[k], b[k], 0.05) << k;
  EXPECT_NEAR(total(periodic.images[0]), total(layer), 0.5);
  EXPECT_NEAR(total(mirror.images[0]), total(layer), 0.5);
  EXPECT_LT(total(black.images[0]), total(layer) - 100);
  // The bright corner spreads across the left border with periodic
  // boundaries only: the right column's top gets brighter than with the
  // mirror.
  EXPECT_GT(at(periodic.images[0], 15, 1, 0), at(mirror.images[0], 15, 1, 0) + 20);
  // Alpha is kept.
  EXPECT_EQ(at(mirror.images[0], 0, 0, 1), 255);
}

// The graph of the constant 0.4 on a 21 x 11 gray layer of 100, with Y
// from -1 to 1: the rows go from 1 (top) to -1 (bottom) in steps of 0.2, so
// 0.4 lies on row 3 and 0 on row 5. Dots and lines draw row 3 across; the
// spline draws it from the second column on (its first column gets no
// segment of its own); bars fill rows 3 to 5, from the value down to 0.
// The graph is white: 255.
TEST(LibraryFunctionGraph, EveryStyleDrawsWhereTheValueLies) {
  struct Case {
    int style;
    int fromRow, toRow, fromColumn;
  };
  const Case cases[] = {{0, 3, 3, 0}, {1, 3, 3, 0}, {2, 3, 5, 0}, {3, 3, 3, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style));
    const Outcome out = run("fx_function_graph \"0.4\",-1,1,-1,1,255,255,255,1," + std::to_string(c.style),
                            oneLayer(makeImage(21, 11, 1, "100")));
    ASSERT_TRUE(out.ok) << out.error;
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 21; ++x) {
        const bool drawn = y >= c.fromRow && y <= c.toRow && x >= c.fromColumn;
        ASSERT_NEAR(at(out.images[0], x, y, 0), drawn ? 255 : 100, 1e-3) << x << "," << y;
      }
  }
}

// Cubic interpolation overshoots at sharp edges: the result stays within
// 0..255, alpha included.
TEST(LibraryRotate, CubicStaysWithinTheRange) {
  const Image layer = makeImage(20, 16, 4, "c==3?((x>>2)+(y>>2))%2*255:(x>>1)%2*255");
  for (const char *boundary : {"0", "1", "2", "3"}) {
    SCOPED_TRACE(boundary);
    const Outcome out = run(std::string("fx_rotate 30,2,") + boundary + ",0", oneLayer(layer));
    ASSERT_TRUE(out.ok) << out.error;
    const std::vector<float> v = values(out.images[0]);
    EXPECT_GE(*std::min_element(v.begin(), v.end()), 0);
    EXPECT_LE(*std::max_element(v.begin(), v.end()), 255);
  }
}

} // namespace

} // namespace filter_faults_test
