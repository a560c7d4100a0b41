// The host image caches and the interactive run's environment.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <libgen.h>

#include "FakeHost.h"
#include "plugin/host/ActiveLayerCache.h"
#include "plugin/host/HostImageCache.h"
#include "plugin/host/HostState.h"
#include "plugin/support/Platform.h"

namespace host_cache_test {

using kovo_library::Kovo;
using kovo_library::KovoList;

namespace {

// Both caches are static and outlive a test, so they are emptied before and after each one. The
// odd layer width of 101 makes the rounding of scaled sizes visible.
class HostCacheTest : public ::testing::Test {
protected:
  FakeHost host;
  int image = -1;
  int layer = -1;
  void SetUp() override {
    setCurrentHost(&host);
    image = host.addImage(101, 50);
    layer = host.addLayer(image, "L", 101, 50, true, false);
    hostImageId = image;
    HostImageCache::clear();
    ActiveLayerCache::clear();
  }
  void TearDown() override {
    HostImageCache::clear();
    ActiveLayerCache::clear();
    setCurrentHost(nullptr);
  }
};

// The key is made of the input mode, the rectangle and the zoom. host.reads counts how often
// pixels were really fetched, so an unchanged count means that the cache answered.
TEST_F(HostCacheTest, SameKeyAsksTheHostOnce) {
  KovoList<float> first, second;
  KovoList<char> firstNames, secondNames;
  HostImageCache::fetch(first, firstNames, 1, -1, -1, -1, -1, 1);
  HostImageCache::fetch(second, secondNames, 1, -1, -1, -1, -1, 1);
  EXPECT_EQ(host.reads, 1);
  ASSERT_EQ(second.size, 1u);
  ASSERT_EQ(second[0].size(), first[0].size());
  // Separate buffers let a caller change its images without spoiling the cached ones.
  EXPECT_NE(second[0].data, first[0].data); // deep copies
  for (std::size_t i = 0; i < first[0].size(); ++i) ASSERT_EQ(second[0][i], first[0][i]);
  EXPECT_STREQ(secondNames[0].data, firstNames[0].data);
  // A value that is not a number never counts as a change.
  HostImageCache::fetch(second, secondNames, 1, std::nan(""), -1, -1, -1, 1);
  EXPECT_EQ(host.reads, 1);
  // Another input mode does.
  HostImageCache::fetch(second, secondNames, 2, -1, -1, -1, -1, 1);
  EXPECT_EQ(host.reads, 2);
}

TEST_F(HostCacheTest, ZoomBelowOneShrinksTheCachedImages) {
  KovoList<float> images;
  KovoList<char> names;
  HostImageCache::fetch(images, names, 1, -1, -1, -1, -1, 0.5);
  ASSERT_EQ(images.size, 1u);
  EXPECT_EQ(images[0].width, 51u); // 50.5 rounds away from zero
  EXPECT_EQ(images[0].height, 25u);
  EXPECT_EQ(images[0].spectrum, 3u);
  // A different zoom is a different key, so the host is asked again and the full size comes back,
  // not an enlargement of the shrunken copy.
  HostImageCache::fetch(images, names, 1, -1, -1, -1, -1, 1);
  EXPECT_EQ(host.reads, 2);
  EXPECT_EQ(images[0].width, 101u);
  // A zoom above one does not enlarge the images.
  HostImageCache::fetch(images, names, 1, -1, -1, -1, -1, 2);
  EXPECT_EQ(images[0].width, 101u);
  EXPECT_EQ(images[0].height, 50u);
  // 101 * 0.001 is 0.101, which rounds to a width of zero, so the image ends up empty.
  HostImageCache::fetch(images, names, 1, -1, -1, -1, -1, 0.001);
  EXPECT_TRUE(images[0].is_empty());
  HostImageCache::clear();
  HostImageCache::fetch(images, names, 1, -1, -1, -1, -1, 0.001);
  // Four different zooms make four reads, and the repeated 0.001 after clear() makes the fifth.
  EXPECT_EQ(host.reads, 5);
}

TEST_F(HostCacheTest, ActiveLayerCacheRefreshesOnANewRectangleOnly) {
  // The cache hands out a reference, so the width is checked before the next call can refresh the
  // image.
  const Kovo<float> &whole = ActiveLayerCache::image(0, 0, 1, 1);
  EXPECT_EQ(whole.width, 101u);
  EXPECT_EQ(host.reads, 1);
  ActiveLayerCache::image(0, 0, 1, 1);
  EXPECT_EQ(host.reads, 1);
  const Kovo<float> &part = ActiveLayerCache::image(0, 0, 0.5, 0.5);
  EXPECT_EQ(host.reads, 2);
  EXPECT_EQ(part.width, 52u); // ceil(50.5) + 1
  ActiveLayerCache::clear();
  ActiveLayerCache::image(0, 0, 0.5, 0.5);
  EXPECT_EQ(host.reads, 3);
  // The next call also changes the rectangle, which forces a refresh. That refresh finds no active
  // layer and leaves the image empty.
  host.images[image].active = -1;
  EXPECT_TRUE(ActiveLayerCache::image(0, 0, 1, 1).is_empty());
}

// Restores an environment variable when the test ends.
class SavedVariable {
public:
  explicit SavedVariable(const char *name) : name(name) {
    // The value is copied because a later setenv may invalidate the pointer. The flag keeps an
    // unset variable apart from an empty one.
    const char *value = std::getenv(name);
    had = value != nullptr;
    if (had) saved = value;
  }
  ~SavedVariable() {
    if (had)
      setenv(name, saved.c_str(), 1);
    else
      unsetenv(name);
  }

private:
  // The pointer is kept, not the text, so the name has to outlive the object; the tests pass
  // literals.
  const char *name;
  bool had = false;
  std::string saved;
};

TEST(Platform, InteractiveRunPrefixesThePluginPath) {
  SavedVariable pluginPath("QT_PLUGIN_PATH"), debug("QT_DEBUG_PLUGINS");
  char resolved[PATH_MAX];
  // On Linux this link leads to the running executable.
  ASSERT_NE(realpath("/proc/self/exe", resolved), nullptr);
  EXPECT_EQ(Platform::executablePath(), resolved);
  std::string folder = resolved;
  // dirname may cut its argument in place, so it works on a copy and `resolved` stays whole for
  // the comparison below.
  folder = dirname(&folder[0]);

  unsetenv("QT_PLUGIN_PATH");
  unsetenv("QT_DEBUG_PLUGINS");
  EXPECT_EQ(Platform::prepareInteractiveEnvironment(), resolved);
  // With the variable unset before, the separating colon still stands at the end.
  EXPECT_STREQ(std::getenv("QT_PLUGIN_PATH"), (folder + "/VAMO/plugins/:").c_str());
  EXPECT_STREQ(std::getenv("QT_DEBUG_PLUGINS"), "1");

  setenv("QT_PLUGIN_PATH", "/opt/qt/plugins", 1);
  Platform::prepareInteractiveEnvironment();
  EXPECT_STREQ(std::getenv("QT_PLUGIN_PATH"), (folder + "/VAMO/plugins/:/opt/qt/plugins").c_str());
}

// Three cases: no display gives "offscreen", a display leaves the variable unset, and an explicit
// choice is kept even without a display.
TEST(Platform, GuiPlatformFallsBackToOffScreenWithoutADisplay) {
  SavedVariable platform("QT_QPA_PLATFORM"), display("DISPLAY"), wayland("WAYLAND_DISPLAY");
  unsetenv("QT_QPA_PLATFORM");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  Platform::ensureGuiPlatform();
  EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "offscreen");
  // The first call has set the variable, which would otherwise count as an explicit choice in the
  // next case.
  unsetenv("QT_QPA_PLATFORM");
  setenv("DISPLAY", ":0", 1);
  Platform::ensureGuiPlatform();
  EXPECT_EQ(std::getenv("QT_QPA_PLATFORM"), nullptr);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  unsetenv("DISPLAY");
  Platform::ensureGuiPlatform();
  EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "xcb");
}

} // namespace

} // namespace host_cache_test
