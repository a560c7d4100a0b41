// Fetches reduced to a preview's zoom read only the rows they keep, and give
// exactly what the whole fetch followed by the nearest-neighbour resize gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "FakeHost.h"
#include "plugin/host/HostImageCache.h"
#include "plugin/host/HostState.h"
#include "plugin/host/LayerInput.h"
#include "plugin/host/ActiveLayerCache.h"

namespace reduced_fetch_test {

namespace kovo = kovo_library::kovo;

using kovo_library::Kovo;
using kovo_library::KovoList;
using VamoQt::InputMode;

namespace {

// Counts the rows that the host is asked for.
class RowCountingHost : public FakeHost {
public:
  // Summed over the reads of a test; reset it just before the step to be measured.
  long long rowsRead = 0;
  // Adds the height of every request, so a strip of 16 rows counts as 16, then lets FakeHost
  // deliver the values as usual.
  void drawableRead(int drawable, int x, int y, int width, int height, int channels, float *interleaved) override {
    rowsRead += height;
    FakeHost::drawableRead(drawable, x, y, width, height, channels, interleaved);
  }
};

// The nearest-neighbour resize that the preview uses.
Kovo<float> nearest(const Kovo<float> &image, int width, int height) {
  // Depth 1 and an unchanged channel count mean that only x and y are resampled.
  return image.get_resize(width, height, 1, static_cast<int>(image.spectrum), 1, kovo::boundary::dirichlet, 0, 0, 0, 0);
}

// Compares bit for bit, with no tolerance. The sizes are compared first, so one byte count fits
// both buffers, and empty images skip memcmp because they have no data to point at.
bool sameValues(const Kovo<float> &a, const Kovo<float> &b) {
  return a.width == b.width && a.height == b.height && a.depth == b.depth && a.spectrum == b.spectrum &&
         (a.is_empty() || std::memcmp(a.data, b.data, a.size() * sizeof(float)) == 0);
}

class ReducedFetchTest : public ::testing::Test {
protected:
  RowCountingHost host;
  void SetUp() override {
    // The host and both caches are shared by all tests of the process, so each test starts with
    // its own host and with nothing held from an earlier one.
    setCurrentHost(&host);
    HostImageCache::clear();
    ActiveLayerCache::clear();
  }
  void TearDown() override {
    // Empties the caches while the host is still set; the host member itself outlives this call.
    HostImageCache::clear();
    ActiveLayerCache::clear();
    setCurrentHost(nullptr);
  }
  // Points hostImageId at the new image, so a later call in the same test moves the fetches on to
  // a fresh image.
  void addImage(int width, int height, bool rgb, bool alpha) {
    hostImageId = host.addImage(width, height);
    host.addLayer(hostImageId, "L", width, height, rgb, alpha, 0, 0, 7);
  }
};

// The whole fetch of the rectangle, resized as the cache resizes it.
Kovo<float> plainReduced(double x, double y, double w, double h, double zoom) {
  // Also leaves the fetched layer's size in hostInputLayerSizes, which the caller reads straight
  // after this call.
  KovoList<float> images;
  KovoList<char> names;
  hostFetchImages(images, names, InputMode::Active, x, y, w, h);
  Kovo<float> image = images[0];
  const int tw = static_cast<int>(std::round(image.width * zoom)), th = static_cast<int>(std::round(image.height * zoom));
  // A side that rounds to 0 gives an empty image. At zoom 0.004 a 300 x 200 layer gives 1.2 and
  // 0.8, which both round to 1, so one pixel remains.
  if (tw <= 0 || th <= 0) return Kovo<float>();
  return nearest(image, tw, th);
}

TEST_F(ReducedFetchTest, CacheAtAZoomEqualsTheResizedWholeFetch) {
  const struct {
    const char *label;
    int width, height;
    bool rgb, alpha;
    // The rectangle is given in fractions of the image; -1 in all four asks for the whole layer.
    double x, y, w, h, zoom;
  } cases[] = {
      {"RGBA whole layer, many strips", 700, 400, true, true, -1, -1, -1, -1, 0.2},
      {"RGB whole layer, uneven zoom", 701, 399, true, false, 0, 0, 1, 1, 0.37},
      {"grey with alpha, crop", 900, 500, false, true, 0.1, 0.2, 0.5, 0.5, 0.3},
      {"grey, runs of adjacent rows", 800, 600, false, false, -1, -1, -1, -1, 0.75},
      {"RGB, almost every row", 650, 420, true, false, -1, -1, -1, -1, 0.999},
      {"RGBA, one strip", 40, 30, true, true, -1, -1, -1, -1, 0.5},
      {"RGB, one row kept", 300, 200, true, false, -1, -1, -1, -1, 0.004},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    addImage(c.width, c.height, c.rgb, c.alpha);
    const Kovo<float> expected = plainReduced(c.x, c.y, c.w, c.h, c.zoom);
    // A copy, because the cache fetch below works on the same global.
    const Kovo<int> expectedSizes = hostInputLayerSizes;
    KovoList<float> images;
    KovoList<char> names;
    // Forces the fetch to go to the host, and the counter drops the rows that plainReduced has
    // read.
    HostImageCache::clear();
    host.rowsRead = 0;
    // Mode 1 has to pick the same layer as InputMode::Active in plainReduced for the two results
    // to match.
    HostImageCache::fetch(images, names, 1, c.x, c.y, c.w, c.h, c.zoom);
    ASSERT_EQ(images.size, 1u);
    EXPECT_TRUE(sameValues(images[0], expected));
    ASSERT_EQ(hostInputLayerSizes.size(), expectedSizes.size());
    for (std::size_t i = 0; i < expectedSizes.size(); ++i) EXPECT_EQ(hostInputLayerSizes[i], expectedSizes[i]);
    // No row is read twice, and rows that the reduction skips are read only
    // when they share a strip with the rows it keeps.
    EXPECT_LE(host.rowsRead, static_cast<long long>(expectedSizes(0, 1)));
    // At a zoom of 0.3 or less the kept rows lie more than three source rows apart, so none are
    // adjacent. If the layer is also taller than one strip, the count must be exact: 400 rows at
    // 0.2 cost 80 reads.
    if (c.zoom <= 0.3 && expectedSizes(0, 1) > HostInterface::stripRows(expectedSizes(0, 0), expectedSizes(0, 3), 1 << 30)) {
      EXPECT_EQ(host.rowsRead, static_cast<long long>(expected.height));
    }
    EXPECT_TRUE(host.errors.empty());
  }
}

TEST_F(ReducedFetchTest, SizesWithoutReadingPixels) {
  addImage(300, 200, true, true);
  // A second layer with another size and channel count, so that a mixed-up order of sizes would
  // show.
  host.addLayer(hostImageId, "below", 120, 90, false, false, 5, 6, 3);
  const struct { InputMode mode; double x, y, w, h; } cases[] = {
      {InputMode::Active, -1, -1, -1, -1},
      {InputMode::All, 0.25, 0.5, 0.5, 0.25},
      {InputMode::AllInvisible, -1, -1, -1, -1},
  };
  for (const auto &c : cases) {
    // 42 is a marker: it survives only if hostFetchSizes leaves the state of the last fetch alone.
    hostInputLayers.assign({42});
    // Reset in every round, because the real fetch at the end of the previous round reads pixels.
    host.reads = 0;
    const std::vector<FetchedSize> sizes = hostFetchSizes(c.mode, c.x, c.y, c.w, c.h);
    EXPECT_EQ(host.reads, 0);
    EXPECT_EQ(hostInputLayers, std::vector<int>({42})); // the last fetch's state stays
    KovoList<float> images;
    KovoList<char> names;
    hostFetchImages(images, names, c.mode, c.x, c.y, c.w, c.h);
    // Stops on unequal counts before the loop indexes both lists; a mode that yields no images
    // must yield no sizes either.
    ASSERT_EQ(sizes.size(), images.size);
    for (unsigned int i = 0; i < images.size; ++i) {
      EXPECT_EQ(sizes[i].width, static_cast<int>(images[i].width));
      EXPECT_EQ(sizes[i].height, static_cast<int>(images[i].height));
      EXPECT_EQ(sizes[i].channels, static_cast<int>(images[i].spectrum));
    }
  }
}

TEST_F(ReducedFetchTest, DisplayedOriginalEqualsTheResizedCachedImage) {
  addImage(640, 480, true, false);
  const double x = 0.125, y = 0, w = 0.75, h = 1;
  // Read at its displayed size first, without the whole image.
  host.rowsRead = 0;
  // Must come before any call that reads pixels, to show that the size alone costs no rows.
  const FetchedSize size = ActiveLayerCache::size(x, y, w, h);
  EXPECT_EQ(host.rowsRead, 0);
  const Kovo<float> shown = ActiveLayerCache::displayed(x, y, w, h, 121, 96);
  // 96 displayed rows must not cost all 480 rows of the layer.
  EXPECT_LT(host.rowsRead, 480);
  // This may refer to the cache's own image, so it is used only before another rectangle is
  // requested.
  const Kovo<float> &whole = ActiveLayerCache::image(x, y, w, h);
  EXPECT_EQ(size.width, static_cast<int>(whole.width));
  EXPECT_EQ(size.height, static_cast<int>(whole.height));
  EXPECT_TRUE(sameValues(shown, nearest(whole, 121, 96)));
  // From the held image, larger than it on one axis, and again at the first size.
  EXPECT_TRUE(sameValues(ActiveLayerCache::displayed(x, y, w, h, 1000, 50), nearest(whole, 1000, 50)));
  // shown is a separate copy made before the whole image was held, so both ways of producing the
  // picture must agree bit for bit.
  EXPECT_TRUE(sameValues(ActiveLayerCache::displayed(x, y, w, h, 121, 96), shown));
  // Another rectangle forgets everything.
  const unsigned long long generation = ActiveLayerCache::generation();
  EXPECT_EQ(ActiveLayerCache::size(0, 0, 0.5, 0.5).width, 321); // ceil(320) + 1
  // A changed generation number tells holders of older results that the rectangle is no longer the
  // same.
  EXPECT_NE(ActiveLayerCache::generation(), generation);
  // With no active layer and an emptied cache, the calls below must report width 0 and an empty
  // image.
  host.images[hostImageId].active = -1;
  ActiveLayerCache::clear();
  EXPECT_EQ(ActiveLayerCache::size(x, y, w, h).width, 0);
  EXPECT_TRUE(ActiveLayerCache::displayed(x, y, w, h, 121, 96).is_empty());
}

} // namespace

} // namespace reduced_fetch_test
