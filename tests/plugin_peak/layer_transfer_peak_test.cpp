// The layer round trip of a run with no command holds the image the
// interpreter receives and one strip of the host's values at a time, never
// a second copy of the whole layer; the values come back unchanged.
#include <gtest/gtest.h>

#include "StripHost.h"
#include "plugin/host/HostState.h"
#include "plugin/host/LayerInput.h"
#include "plugin/host/LayerOutput.h"
#include "tests/peak_memory/alloc_tracker.h"

namespace layer_transfer_peak_test {

using kovo_library::KovoList;
using VamoQt::InputMode;
using VamoQt::OutputMode;

namespace {

TEST(PluginPeakMemory, LayerRoundTripHoldsOneCopyOfTheLayer) {
  StripHost host;
  setCurrentHost(&host);
  const int image = host.addImage(1200, 900);
  hostImageId = image;
  const int layer = host.addLayer(image, "Background", 1200, 900, true, true, 0, 0, 9);
  const std::vector<float> before = host.layers.at(layer).pixels;
  const double image_bytes = 1200.0 * 900 * 4 * sizeof(float);

  KovoList<float> images;
  KovoList<char> names;
  std::size_t base = alloc_tracker::current();
  alloc_tracker::reset_peak();
  hostFetchImages(images, names, InputMode::Active, -1, -1, -1, -1);
  const double fetch_peak = (double)(alloc_tracker::peak() - base);
  ASSERT_EQ(images.size, 1u);
  EXPECT_LE(fetch_peak, 1.1 * image_bytes) << "reading the layer";

  base = alloc_tracker::current();
  alloc_tracker::reset_peak();
  hostOutputImages(images, names, OutputMode::InPlace);
  const double write_peak = (double)(alloc_tracker::peak() - base);
  EXPECT_LE(write_peak, 0.1 * image_bytes) << "writing the layer";
  EXPECT_GT(host.strips, 1);

  const std::vector<float> &after = host.layers.at(layer).pixels;
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) ASSERT_NEAR(after[i], before[i], 1e-6) << i;
  EXPECT_TRUE(host.errors.empty()) << host.errors.front();
  setCurrentHost(nullptr);
}

} // namespace

} // namespace layer_transfer_peak_test
