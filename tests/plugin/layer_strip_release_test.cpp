// Writing a large result strip by strip gives back the memory of the values
// already written out while the later strips are still to be read: every
// value that reaches the layer is the result's, whatever the layer's size
// and channel count, wherever the planes' edges fall among the pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "StripHost.h"
#include "plugin/host/HostState.h"
#include "plugin/host/LayerInput.h"
#include "plugin/host/LayerOutput.h"

namespace layer_strip_release_test {

using kovo_library::KovoList;
using VamoQt::InputMode;
using VamoQt::OutputMode;

namespace {

TEST(LayerStripRelease, EveryWrittenValueIsTheResults) {
  struct Case {
    const char *what;
    int width, height;
    bool rgb, alpha;
  };
  // Planes of 2.8 MB, exactly 8 MiB (edges on huge-page bounds) and 6.6 MB.
  const std::vector<Case> cases = {
      {"grey, planes shorter than two huge pages", 1000, 700, false, false},
      {"grey and alpha, planes of whole huge pages", 2048, 1024, false, true},
      {"RGB, plane edges inside huge pages", 1500, 1100, true, false},
      {"RGBA, plane edges inside huge pages", 1500, 1100, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    StripHost host;
    setCurrentHost(&host);
    hostImageId = host.addImage(c.width, c.height);
    const int layer = host.addLayer(hostImageId, "Background", c.width, c.height, c.rgb, c.alpha, 0, 0, 5);
    const int channels = (c.rgb ? 3 : 1) + (c.alpha ? 1 : 0);

    KovoList<float> images;
    KovoList<char> names;
    hostFetchImages(images, names, InputMode::Active, -1, -1, -1, -1);
    ASSERT_EQ(images.size, 1u);
    for (float &v : images.data[0]) v = 255.0f - v;
    hostOutputImages(images, names, OutputMode::InPlace);
    EXPECT_GT(host.strips, 2);

    const FakeLayer &written = host.layers.at(layer);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        for (int ch = 0; ch < channels; ++ch) {
          const float expected = 1.0f - FakeHost::pattern(5, x, y, ch);
          if (std::abs(written.at(x, y, ch) - expected) > 1e-6f && ++wrong <= 3)
            ADD_FAILURE() << "value (" << x << ", " << y << ", " << ch << ") is " << written.at(x, y, ch)
                          << ", not " << expected;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(host.errors.empty());
    setCurrentHost(nullptr);
  }
}

} // namespace

} // namespace layer_strip_release_test
