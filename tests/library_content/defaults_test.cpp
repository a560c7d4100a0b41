// Filters at the defaults of their panels show their effect on photo-like
// layers: a 64 x 48 crop of a photograph of a cat (soft fur and an eye; the
// photographer placed it in the public domain) and a synthetic scene of four
// soft-edged regions; and the segmentations preview what their results
// show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "LibraryTestUtil.h"

namespace defaults_test {

namespace {

using namespace LibraryTest;

// Four regions of distinct colours in the quadrants, a faint ripple, the
// edges blurred as in a soft photograph.
const char sceneLine[] = "i 64,48,1,3,\"a=x<32?(y<24?0:1):(y<24?2:3);"
                         "[48,112,176,176,48,112,112,176,48,240,208,48][3*a+c]+6*sin(1.7*x+2.3*y+c)\" b 3";

Image scene() {
  const Outcome made = run(sceneLine);
  return made.ok ? made.images[0] : Image();
}

Image photoCrop() {
  const Outcome read = run(std::string("i \"") + VAMO_LIBRARY_CONTENT_DATA + "/cat_eye_64x48.png\"");
  EXPECT_TRUE(read.ok) << read.error;
  return read.ok ? read.images[0] : Image();
}

// Runs a filter at its panel's defaults.
Image atDefaults(const char *filter, const Image &layer, const std::string &environment = "_input_layers=1") {
  const FilterRecord *record = filterNamed(filter);
  EXPECT_NE(record, nullptr) << filter;
  if (!record) return Image();
  bool ok = false;
  const QString arguments = defaultArguments(*record, &ok);
  EXPECT_TRUE(ok);
  const Outcome out = run(environment + " " + (record->command + " " + arguments).toStdString(), oneLayer(layer));
  EXPECT_TRUE(out.ok) << out.error;
  return out.ok && out.images.size == 1 ? out.images[0] : Image();
}

// The share of the pixels that each distinct colour covers, largest first.
std::vector<double> colourShares(const Image &image) {
  std::map<std::tuple<float, float, float>, int> counts;
  const int n = int(image.width * image.height);
  for (int y = 0; y < int(image.height); ++y)
    for (int x = 0; x < int(image.width); ++x)
      ++counts[{at(image, x, y, 0), at(image, x, y, std::min(1, int(image.spectrum) - 1)),
                at(image, x, y, std::min(2, int(image.spectrum) - 1))}];
  std::vector<double> shares;
  for (const auto &entry : counts) shares.push_back(double(entry.second) / n);
  std::sort(shares.rbegin(), shares.rend());
  return shares;
}

double mean(const Image &image) {
  double sum = 0;
  for (unsigned int v = 0; v < image.size(); ++v) sum += image.data[v];
  return image.size() ? sum / image.size() : 0;
}

// The segmentations find the four regions: no region takes much more than
// a quadrant, four take about one each.
TEST(LibraryDefaults, SegmentationsFindTheRegionsOfASoftScene) {
  const Image layer = scene();
  ASSERT_FALSE(layer.is_empty());
  // Watershed's defaults show the regions in their mean colours, which two
  // regions may share: its random colours are counted, at the other
  // defaults.
  const FilterRecord *watershed = filterNamed("Watershed Segmentation");
  ASSERT_NE(watershed, nullptr);
  bool ok = false;
  QString arguments = defaultArguments(*watershed, &ok);
  ASSERT_TRUE(ok);
  arguments = arguments.section(',', 0, 1) + ",1";
  const Outcome randomColours = run("fx_watershed " + arguments.toStdString(), oneLayer(layer));
  ASSERT_TRUE(randomColours.ok) << randomColours.error;
  const Image labels = atDefaults("Label Regions", layer);
  for (const Image *image : {&randomColours.images[0], &labels}) {
    const std::vector<double> shares = colourShares(*image);
    ASSERT_GE(shares.size(), 4u);
    EXPECT_LT(shares[0], 0.3);
    EXPECT_GT(shares[3], 0.15);
  }
}

// A smooth ramp across the layer is one connected stretch of slowly
// changing colour: Label Regions still splits it into bands of similar
// colour, not one region.
TEST(LibraryDefaults, LabelRegionsSplitsASmoothRamp) {
  const Image labels = atDefaults("Label Regions", makeImage(64, 8, 3, "4*x"));
  EXPECT_GE(colourShares(labels).size(), 6u);
}

// The preview of a segmentation on the layer reduced to half shows the
// full result reduced: the same regions in the same colours, apart from
// pixels at their borders.
TEST(LibraryDefaults, SegmentationsPreviewTheirResult) {
  const Image layer = scene();
  ASSERT_FALSE(layer.is_empty());
  for (const char *filter : {"Label Regions", "Watershed Segmentation"}) {
    SCOPED_TRACE(filter);
    const Image full = atDefaults(filter, layer);
    Image half = layer;
    half.resize(32, 24, 1, 3, 1, kovo_library::kovo::boundary::dirichlet, 0, 0, 0, 0);
    const Image preview = atDefaults(filter, half, "_input_layers=1 _preview_zoom=0.5");
    Image fullReduced = full;
    fullReduced.resize(32, 24, 1, 3, 1, kovo_library::kovo::boundary::dirichlet, 0, 0, 0, 0);
    ASSERT_EQ(preview.size(), fullReduced.size());
    double difference = 0;
    for (unsigned int v = 0; v < preview.size(); ++v) difference += std::abs(preview.data[v] - fullReduced.data[v]);
    EXPECT_LT(difference / preview.size(), 4.0);
  }
}

// On a soft photograph the edge filters at their defaults give a visible
// picture, not a nearly black one.
TEST(LibraryDefaults, EdgeFiltersShowTheEdgesOfAPhoto) {
  const Image crop = photoCrop();
  ASSERT_FALSE(crop.is_empty());
  for (const char *filter : {"Gradient Magnitude", "Laplacian"}) {
    SCOPED_TRACE(filter);
    EXPECT_GT(mean(atDefaults(filter, crop)), 30);
  }
}

} // namespace

} // namespace defaults_test
