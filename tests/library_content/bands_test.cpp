// Filters run over the layer cut into overlapping bands, one thread each:
// the rows a band helper keeps, what its margin must cover, and every
// banded filter against its run on the whole layer, with a small band count
// forced so that small layers are cut too.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "LibraryTestUtil.h"

namespace bands_test {

namespace {

using namespace LibraryTest;

std::string withBands(int count, const std::string &commands) {
  return "_fx_band_count=" + std::to_string(count) + " " + commands;
}

// A command that reads the row below (the last row repeats itself): with a
// margin of one row or more the bands give exactly the shifted image; with
// no margin the last row of every band but the last repeats itself too.
TEST(LibraryBands, BandsKeepTheirRowsAndMarginsCoverTheReach) {
  const int w = 4, h = 9;
  const Image in = makeImage(w, h, 1, "10*y+x");
  struct Case {
    int bands, margin;
    std::vector<int> repeatedRows; // rows y whose value stays 10*y+x
  };
  const Case cases[] = {
      {3, 1, {8}},       {3, 4, {8}},          {9, 1, {8}},     {20, 2, {8}}, // 20 bands: one per row
      {3, 0, {2, 5, 8}}, {4, 0, {1, 3, 5, 8}}, {1, 0, {8}},                   // one band: the whole image
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.bands) + " bands, margin " + std::to_string(c.margin));
    const Outcome out =
        run(withBands(c.bands, "_fx_bands " + std::to_string(c.margin) + ",\"f \\\"boundary=1;j(0,1)\\\"\""),
            oneLayer(in));
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.images.size, 1u);
    const Image &r = out.images[0];
    ASSERT_EQ(r.width, unsigned(w));
    ASSERT_EQ(r.height, unsigned(h));
    for (int y = 0; y < h; ++y) {
      const bool repeated = std::find(c.repeatedRows.begin(), c.repeatedRows.end(), y) != c.repeatedRows.end();
      for (int x = 0; x < w; ++x) EXPECT_EQ(at(r, x, y, 0), repeated ? 10 * y + x : 10 * (y + 1) + x) << x << "," << y;
    }
  }
}

TEST(LibraryBands, EachImageKeepsItsNameChannelsAndAlpha) {
  ImageList layers(2);
  layers[0] = makeImage(5, 12, 4, "c==3?200+y:x+y");
  layers[1] = makeImage(3, 7, 1, "x*y");
  const Outcome out =
      run("nm[0] first nm[1] second " + withBands(3, "_fx_colors_bands 1,\"+ 5 * 2\""), layers);
  ASSERT_TRUE(out.ok) << out.error;
  ASSERT_EQ(out.images.size, 2u);
  ASSERT_EQ(out.names.size(), 2u);
  EXPECT_EQ(out.names[0], "first");
  EXPECT_EQ(out.names[1], "second");
  const Image &a = out.images[0], &b = out.images[1];
  ASSERT_EQ(a.spectrum, 4u);
  ASSERT_EQ(a.height, 12u);
  ASSERT_EQ(b.height, 7u);
  for (int y = 0; y < 12; ++y) {
    EXPECT_EQ(at(a, 2, y, 0), (2 + y + 5) * 2);
    EXPECT_EQ(at(a, 2, y, 3), 200 + y); // alpha kept
  }
  EXPECT_EQ(at(b, 2, 6, 0), (12 + 5) * 2);
}

TEST(LibraryBands, ErrorOfABandReachesTheCaller) {
  const Outcome out =
      run(withBands(3, "_fx_bands 1,\"+ 1 if {h}==5 error \\\"Band failed.\\\" fi\""),
          oneLayer(makeImage(4, 12, 3, "x")));
  EXPECT_FALSE(out.ok);
  EXPECT_NE(out.error.find("Band failed."), std::string::npos) << out.error;
}

// The banded filters: the bands joined equal the whole-layer run exactly
// where the reach is bounded by the margin, within half a level where it
// is not (recursive blurs).
struct BandedFilter {
  const char *command;
  float tolerance;
};

class BandedFilters : public ::testing::TestWithParam<BandedFilter> {};

TEST_P(BandedFilters, JoinedBandsEqualTheWholeLayerRun) {
  const BandedFilter &f = GetParam();
  for (const int channels : {1, 4}) {
    // Sharp steps, slopes and fine texture, alpha not constant.
    const Image in = makeImage(23, 30, channels,
                               "c==3?128+4*y:0.5*((x*37+y*91+c*53)%256)+60*sin(x/3+y/5)+(x>11?70:0)");
    const Outcome whole = run(withBands(1, f.command), oneLayer(in));
    ASSERT_TRUE(whole.ok) << whole.error;
    for (const int bands : {2, 3, 7}) {
      SCOPED_TRACE(std::to_string(channels) + " channels, " + std::to_string(bands) + " bands");
      const Outcome banded = run(withBands(bands, f.command), oneLayer(in));
      ASSERT_TRUE(banded.ok) << banded.error;
      const Image &a = whole.images[0], &b = banded.images[0];
      ASSERT_EQ(a.width, b.width);
      ASSERT_EQ(a.height, b.height);
      ASSERT_EQ(a.spectrum, b.spectrum);
      EXPECT_LE(maxDifference(a, b), f.tolerance);
    }
  }
}

const BandedFilter banded_filters[] = {
    {"fx_curvature_blur 6", 0},
    {"fx_edge_diffusion 20,8,0", 0},
    {"fx_edge_diffusion 60,8,1", 0},
    {"fx_patch_denoise 30,5,6,10", 0},
    {"fx_patch_denoise 30,3,10,10", 0},
    {"fx_tv_denoise 15,10", 0},
    {"fx_adaptive_wiener 8,3", 0.5f},
    {"_preview_zoom=0.5 fx_adaptive_wiener 20,9", 0.5f},
    {"fx_trimmed_mean 0,25", 0},
    {"fx_trimmed_mean 1,40", 0},
    {"fx_snn 3", 0},
    {"fx_remove_impulses 7,20", 0},
    {"fx_remove_impulses 15,0", 0},
    {"_preview_zoom=0.5 fx_snn 7", 0},
};
INSTANTIATE_TEST_SUITE_P(Library, BandedFilters, ::testing::ValuesIn(banded_filters));

// Cancel reaches every band's thread: the run ends as an aborted run, soon
// after the flag is raised, and no thread goes on working.
TEST(LibraryBands, CancelStopsEveryBand) {
  std::atomic<bool> abort{false};
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    abort = true;
  });
  const auto start = std::chrono::steady_clock::now();
  const Outcome out =
      run(withBands(4, "fx_curvature_blur 100000"), oneLayer(makeImage(300, 200, 3, "x*y%256")), &abort);
  const auto took = std::chrono::steady_clock::now() - start;
  stopper.join();
  EXPECT_TRUE(out.ok) << out.error; // an aborted run is no error
  // Without the abort the run would take hours.
  EXPECT_LT(took, std::chrono::seconds(60));
}

} // namespace

} // namespace bands_test
