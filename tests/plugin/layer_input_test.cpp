// Layer input: layer choice by input mode over a stack with groups, the
// names and pixels of fetched layers, selections and partial rectangles.
#include <gtest/gtest.h>

#include "FakeHost.h"
#include "plugin/host/HostState.h"
#include "plugin/host/LayerInput.h"

namespace layer_input_test {

using kovo_library::Kovo;
using kovo_library::KovoList;
using VamoQt::InputMode;

namespace {

// An empty name has no buffer to read. Any other must end in a zero byte, as the conversion runs
// up to it.
std::string text(const Kovo<char> &name) { return name.is_empty() ? std::string() : std::string(name.data); }

// The image starts without layers, and each test adds its own. A layer added later lies below the
// earlier ones, and the first one added stays active until a test changes that.
class LayerInputTest : public ::testing::Test {
protected:
  FakeHost host;
  int image = -1;
  void SetUp() override {
    setCurrentHost(&host);
    image = host.addImage(20, 10);
    hostImageId = image;
  }
  void TearDown() override {
    EXPECT_TRUE(host.errors.empty()) << host.errors.front();
    setCurrentHost(nullptr);
  }
  // Turns the chosen ids into names in the order given, so the comparisons check the order as well
  // as the choice.
  std::vector<std::string> chosenNames(InputMode mode) {
    std::vector<std::string> names;
    for (int id : hostChosenLayers(mode)) names.push_back(host.itemName(id));
    return names;
  }
};

// The stack A (top), group G {B, C}, D (bottom).
class StackWithGroup : public LayerInputTest {
protected:
  int a = 0, g = 0, b = 0, c = 0, d = 0;
  void SetUp() override {
    // The base class creates the image that the layers below are added to, so it has to run first.
    LayerInputTest::SetUp();
    a = host.addLayer(image, "A", 4, 4, true, false);
    g = host.addGroup(image, "G");
    // The last argument puts the layer into the group; without it the layer lands at the top
    // level.
    b = host.addLayer(image, "B", 4, 4, true, false, 0, 0, 1, g);
    c = host.addLayer(image, "C", 4, 4, true, false, 0, 0, 1, g);
    d = host.addLayer(image, "D", 4, 4, true, false);
  }
};

TEST_F(StackWithGroup, FlatListReplacesGroupsByTheirChildren) {
  std::vector<int> expected = {a, b, c, d};
  EXPECT_EQ(hostFlatLayerList(image), expected);

  // Nested groups keep the top-to-bottom order at every level.
  const int h = host.addGroup(image, "H", g);
  // H comes after C inside G, so E follows C in the flat list and still precedes D. F is added at
  // the top level and ends up last.
  const int e = host.addLayer(image, "E", 2, 2, true, false, 0, 0, 1, h);
  const int f = host.addLayer(image, "F", 2, 2, true, false);
  expected = {a, b, c, e, d, f};
  EXPECT_EQ(hostFlatLayerList(image), expected);
}

TEST_F(StackWithGroup, InputModesChooseLayers) {
  // With B hidden, the visible and invisible modes split the four layers into A, C, D and B.
  host.layers[b].visible = false;
  struct Case {
    InputMode mode;
    const char *active;
    std::vector<std::string> expected;
  };
  // A group is not in the flat list, so as the active item it chooses nothing. Above and below are
  // counted in that list: below C gives C and D, and above B gives A and B, still from top to
  // bottom. Values outside the enumeration also choose nothing.
  const std::vector<Case> cases = {
      {InputMode::Active, "C", {"C"}},
      {InputMode::Active, "G", {}},
      {InputMode::All, "A", {"A", "B", "C", "D"}},
      {InputMode::ActiveAndBelow, "C", {"C", "D"}},
      {InputMode::ActiveAndBelow, "D", {"D"}},
      {InputMode::ActiveAndBelow, "G", {}},
      {InputMode::ActiveAndAbove, "B", {"A", "B"}},
      {InputMode::ActiveAndAbove, "A", {"A"}},
      {InputMode::AllVisible, "A", {"A", "C", "D"}},
      {InputMode::AllInvisible, "A", {"B"}},
      {InputMode::NoLayers, "A", {}},
      {InputMode::Unset, "A", {}},
      {static_cast<InputMode>(7), "A", {}},
      {static_cast<InputMode>(-1), "A", {}},
  };
  // Lets the cases name the active item by letter, as the ids are known only after SetUp.
  const std::map<std::string, int> ids = {{"A", a}, {"G", g}, {"B", b}, {"C", c}, {"D", d}};
  for (const Case &test : cases) {
    host.images[image].active = ids.at(test.active);
    EXPECT_EQ(chosenNames(test.mode), test.expected)
        << "mode " << static_cast<int>(test.mode) << " active " << test.active;
  }
}

TEST_F(StackWithGroup, NoActiveLayerChoosesNothingInTheActiveModes) {
  host.images[image].active = -1;
  for (InputMode mode : {InputMode::Active, InputMode::ActiveAndBelow, InputMode::ActiveAndAbove})
    EXPECT_TRUE(hostChosenLayers(mode).empty());
  // The mode that takes every layer does not depend on the active one.
  EXPECT_EQ(hostChosenLayers(InputMode::All).size(), 4u);
}

TEST_F(StackWithGroup, FetchWithNoLayerGivesEmptyLists) {
  // The lists start with two elements each, to show that the fetch empties them and does not
  // merely leave them alone.
  KovoList<float> images(2);
  KovoList<char> names(2);
  hostFetchImages(images, names, InputMode::NoLayers, -1, -1, -1, -1);
  EXPECT_EQ(images.size, 0u);
  EXPECT_EQ(names.size, 0u);
  EXPECT_TRUE(hostInputLayers.empty());
}

TEST_F(LayerInputTest, FetchedLayerHasPlanarPixelsScaledTo255AndItsName) {
  // The fake host fills pixels with (31 * seed + 7x + 13y + 29c) % 256, the seed being the last
  // argument. With seed 4, channel 2 at (1, 1) is 124 + 7 + 13 + 58 = 202. Each term differs, so
  // swapped axes or channels would show.
  const int layer = host.addLayer(image, "Background", 5, 3, true, false, 0, 0, 4);
  KovoList<float> images;
  KovoList<char> names;
  hostFetchImages(images, names, InputMode::Active, -1, -1, -1, -1);
  ASSERT_EQ(images.size, 1u);
  ASSERT_EQ(names.size, 1u);
  EXPECT_EQ(text(names[0]), "mode(alpha),opacity(100),pos(0,0),name(Background)");
  // The width includes the terminating zero byte.
  EXPECT_EQ(names[0].width, static_cast<unsigned int>(text(names[0]).size() + 1));
  const Kovo<float> &img = images[0];
  // The sizes are asserted because the loop below reads pixels by position.
  ASSERT_EQ(img.width, 5u);
  ASSERT_EQ(img.height, 3u);
  EXPECT_EQ(img.depth, 1u);
  ASSERT_EQ(img.spectrum, 3u);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(img(x, y, 0, c), (4 * 31 + x * 7 + y * 13 + c * 29) % 256, 1e-3) << x << "," << y << "," << c;
  EXPECT_EQ(hostInputLayers, std::vector<int>{layer});
  // One column per layer, with the rows holding width, height, depth and channel count.
  ASSERT_EQ(hostInputLayerSizes.width, 1u);
  ASSERT_EQ(hostInputLayerSizes.height, 4u);
  EXPECT_EQ(hostInputLayerSizes(0, 0), 5);
  EXPECT_EQ(hostInputLayerSizes(0, 1), 3);
  EXPECT_EQ(hostInputLayerSizes(0, 2), 1);
  EXPECT_EQ(hostInputLayerSizes(0, 3), 3);
}

// The four layers are added in order of their channel counts, 1 to 4, so the count is always the
// index plus one.
TEST_F(LayerInputTest, ChannelCountFollowsTheLayerType) {
  host.addLayer(image, "grey", 2, 2, false, false);
  host.addLayer(image, "greyalpha", 2, 2, false, true);
  host.addLayer(image, "rgb", 2, 2, true, false);
  host.addLayer(image, "rgba", 2, 2, true, true);
  KovoList<float> images;
  KovoList<char> names;
  hostFetchImages(images, names, InputMode::All, -1, -1, -1, -1);
  ASSERT_EQ(images.size, 4u);
  for (unsigned int i = 0; i < 4; ++i) {
    EXPECT_EQ(images[i].spectrum, i + 1);
    EXPECT_EQ(hostInputLayerSizes(i, 3), static_cast<int>(i + 1));
  }
  // Alpha of a grey layer is its second channel.
  EXPECT_NEAR(images[1](1, 1, 0, 1), (31 + 7 + 13 + 29) % 256, 1e-3);
}

TEST_F(LayerInputTest, NameCarriesModeOpacityPositionAndProtectedParentheses) {
  // Opacity is written with six significant digits, so 100 / 3 becomes 33.3333. Parentheses in a
  // layer name turn into the bytes \x15 and \x16, so they cannot be mistaken for the one that
  // closes the field. Mode numbers 53 and 999 come out as "alpha".
  struct Case {
    int mode;
    double opacity;
    int x, y;
    std::string name, expected;
  };
  const std::vector<Case> cases = {
      {28, 100, 0, 0, "Background", "mode(alpha),opacity(100),pos(0,0),name(Background)"},
      {30, 50.5, -3, 7, "Layer", "mode(multiply),opacity(50.5),pos(-3,7),name(Layer)"},
      {53, 100.0 / 3, 1, 2, "x", "mode(alpha),opacity(33.3333),pos(1,2),name(x)"},
      {23, 0, 0, 0, "a(b)", std::string("mode(overlay),opacity(0),pos(0,0),name(a\x15") + "b\x16)"},
      {47, 12.25, 0, 0, "", "mode(grainmerge),opacity(12.25),pos(0,0),name()"},
      {999, 100, 0, 0, "n", "mode(alpha),opacity(100),pos(0,0),name(n)"},
  };
  for (const Case &test : cases) {
    const int layer = host.addLayer(image, test.name, 2, 2, true, false, test.x, test.y);
    host.layers[layer].mode = test.mode;
    host.layers[layer].opacity = test.opacity;
    // The layer has to be made active in each round, as the first one added would otherwise stay
    // so.
    host.images[image].active = layer;
    KovoList<float> images;
    KovoList<char> names;
    hostFetchImages(images, names, InputMode::Active, -1, -1, -1, -1);
    ASSERT_EQ(names.size, 1u);
    EXPECT_EQ(text(names[0]), test.expected);
  }
}

TEST_F(LayerInputTest, BlendModeNamesFollowTheTable) {
  // Numbers with two names are written with the name the reverse map keeps.
  EXPECT_EQ(blendModeName(28), "alpha");
  EXPECT_EQ(blendModeName(59), "merge");
  EXPECT_EQ(blendModeName(46), "grainextract");
  EXPECT_EQ(blendModeName(61), "alpha"); // pass-through has no name
  EXPECT_EQ(blendModeTable().size(), 39u);
  for (const auto &entry : blendModeTable()) {
    // Several names may stand for 28 and just one of them comes back, so it is left out. For the
    // other numbers, name to number and back must give the same name.
    if (entry.second != 28) {
      EXPECT_EQ(blendModeName(entry.second), entry.first);
    }
  }
}

TEST_F(LayerInputTest, SelectionCropsEveryLayerAndGivesItsCornerAsPosition) {
  host.addLayer(image, "top", 20, 10, true, false, 0, 0, 2);
  host.addLayer(image, "shifted", 10, 10, true, true, 8, 2, 3);
  host.addLayer(image, "outside", 3, 3, false, false, 17, 0, 4);
  // The selection covers x 10 to 15 and y 5 to 8. The third layer starts at x 17 and so misses it.
  host.select(image, 10, 5, 6, 4);
  KovoList<float> images;
  KovoList<char> names;
  hostFetchImages(images, names, InputMode::All, -1, -1, -1, -1);
  ASSERT_EQ(images.size, 3u);
  ASSERT_EQ(names.size, 3u);
  EXPECT_EQ(text(names[0]), "mode(alpha),opacity(100),pos(10,5),name(top)");
  EXPECT_EQ(text(names[1]), "mode(alpha),opacity(100),pos(10,5),name(shifted)");
  EXPECT_EQ(images[0].width, 6u);
  EXPECT_EQ(images[0].height, 4u);
  // The shifted layer's part of the selection starts at its own (2, 3).
  EXPECT_EQ(images[1].width, 6u);
  EXPECT_EQ(images[1].height, 4u);
  // The layer lies at (8, 2), so image position (10, 5) is its own (2, 3): 93 + 14 + 39 = 146.
  // Reading at the image position instead would give another value.
  EXPECT_NEAR(images[1](0, 0, 0, 0), (3 * 31 + 2 * 7 + 3 * 13) % 256, 1e-3);
  EXPECT_NEAR(images[0](0, 0, 0, 1), (2 * 31 + 10 * 7 + 5 * 13 + 29) % 256, 1e-3);
  // A layer outside the selection keeps its place, empty.
  EXPECT_TRUE(images[2].is_empty());
  EXPECT_TRUE(names[2].is_empty());
  for (int row = 0; row < 4; ++row) EXPECT_EQ(hostInputLayerSizes(2, row), 0);
  // The layer outside still has its id listed, so one index fits images, names, sizes and ids
  // alike.
  EXPECT_EQ(hostInputLayers.size(), 3u);
}

TEST_F(LayerInputTest, RectangleFractionsSelectPartOfTheLayer) {
  host.addLayer(image, "L", 10, 8, false, false, 0, 0, 5);
  struct Case {
    // The rectangle is given in fractions of the layer, and -1 stands for the whole. The start is
    // rounded down and the size rounded up plus one pixel, then cut at the edge: from 0.5 of 10
    // the start is 5, and the wanted 6 columns shrink to the 5 that are left.
    double x, y, w, h;
    unsigned int width, height;
    int originX, originY;
  };
  const std::vector<Case> cases = {
      {-1, -1, -1, -1, 10, 8, 0, 0},
      {0, 0, 1, 1, 10, 8, 0, 0},
      {0, 0, 0.5, 0.5, 6, 5, 0, 0},       // ceil(5) + 1, ceil(4) + 1
      {0.5, 0.5, 0.5, 0.5, 5, 4, 5, 4},   // limited by the layer's edge
      {0.25, 0.1, 0.3, 0.2, 4, 3, 2, 0},  // x = 2.5 -> 2, ceil(3) + 1, ceil(1.6) + 1
  };
  for (const Case &test : cases) {
    KovoList<float> images;
    KovoList<char> names;
    hostFetchImages(images, names, InputMode::Active, test.x, test.y, test.w, test.h);
    ASSERT_EQ(images.size, 1u);
    EXPECT_EQ(images[0].width, test.width) << test.x << "," << test.y;
    EXPECT_EQ(images[0].height, test.height) << test.x << "," << test.y;
    EXPECT_EQ(hostInputLayerSizes(0, 0), static_cast<int>(test.width));
    // The first pixel proves where the rectangle starts. For origin (5, 4) it is 155 + 35 + 52 =
    // 242.
    EXPECT_NEAR(images[0](0, 0), (5 * 31 + test.originX * 7 + test.originY * 13) % 256, 1e-3);
  }
}

// The fractions apply to the selected 8x6 part, not to the 20x10 layer. Half of it gives ceil(4) +
// 1 = 5 by ceil(3) + 1 = 4.
TEST_F(LayerInputTest, SelectionWithFractionsWorksOnTheIntersection) {
  host.addLayer(image, "L", 20, 10, true, false);
  host.select(image, 4, 2, 8, 6);
  KovoList<float> images;
  KovoList<char> names;
  hostFetchImages(images, names, InputMode::Active, 0, 0, 1, 1);
  EXPECT_EQ(images[0].width, 8u);
  EXPECT_EQ(images[0].height, 6u);
  hostFetchImages(images, names, InputMode::Active, 0, 0, 0.5, 0.5);
  EXPECT_EQ(images[0].width, 5u);
  EXPECT_EQ(images[0].height, 4u);
  // The part still starts at the selection's corner (4, 2): 31 + 28 + 26 + 58 = 143.
  EXPECT_NEAR(images[0](0, 0, 0, 2), (31 + 4 * 7 + 2 * 13 + 2 * 29) % 256, 1e-3);
}

TEST_F(LayerInputTest, LayerNoLongerValidKeepsItsEmptyPlace) {
  host.addLayer(image, "first", 2, 2, true, false);
  const int gone = host.addLayer(image, "gone", 2, 2, true, false);
  host.addLayer(image, "last", 3, 2, true, false);
  // The layer stays in the stack, but the host reports its id as invalid, like a layer deleted
  // between being listed and being read.
  host.reportedInvalid.push_back(gone);
  KovoList<float> images;
  KovoList<char> names;
  hostFetchImages(images, names, InputMode::All, -1, -1, -1, -1);
  ASSERT_EQ(images.size, 3u);
  EXPECT_TRUE(images[1].is_empty());
  EXPECT_TRUE(names[1].is_empty());
  EXPECT_EQ(hostInputLayerSizes(1, 3), 0);
  // The last layer is 3 wide and the others 2, so this shows that it kept its index and did not
  // move up into the gap.
  EXPECT_EQ(images[2].width, 3u);
  EXPECT_EQ(text(names[2]), "mode(alpha),opacity(100),pos(0,0),name(last)");
}

TEST_F(LayerInputTest, ExtentIsTheLargestChosenIntersection) {
  host.addLayer(image, "wide", 12, 3, true, false);
  host.addLayer(image, "tall", 4, 9, true, false);
  hostLayersExtent(InputMode::All);
  // Width and height are largest separately: 12 comes from "wide" and 9 from "tall", though no
  // layer is 12x9.
  EXPECT_EQ(hostLayersMaxWidth, 12);
  EXPECT_EQ(hostLayersMaxHeight, 9);
  // "wide" was added first and is the active layer.
  hostLayersExtent(InputMode::Active);
  EXPECT_EQ(hostLayersMaxWidth, 12);
  EXPECT_EQ(hostLayersMaxHeight, 3);
  host.select(image, 0, 0, 5, 2);
  // The selection cuts the layers to 5x2 and 4x2.
  hostLayersExtent(InputMode::All);
  EXPECT_EQ(hostLayersMaxWidth, 5);
  EXPECT_EQ(hostLayersMaxHeight, 2);
  // With nothing chosen the extent must go back to zero and not keep the previous result.
  hostLayersExtent(InputMode::NoLayers);
  EXPECT_EQ(hostLayersMaxWidth, 0);
  EXPECT_EQ(hostLayersMaxHeight, 0);
}

} // namespace

} // namespace layer_input_test
