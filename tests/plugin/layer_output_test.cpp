// Layer output: the name parser, and the four output modes over an
// in-memory host (pixels, properties, stack positions, canvas, undo).
#include <gtest/gtest.h>

#include "FakeHost.h"
#include "plugin/host/HostState.h"
#include "plugin/host/LayerInput.h"
#include "plugin/host/LayerOutput.h"

namespace layer_output_test {

using kovo_library::Kovo;
using kovo_library::KovoList;
using VamoQt::InputMode;
using VamoQt::OutputMode;

namespace {

// Starting values handed to the parser. A property that the text lacks, or gives in a form the
// parser refuses, has to come back with the value set here.
struct Properties {
  int mode = 28;
  double opacity = 100;
  int x = 0, y = 0;
  std::string name = "unset";
};

// The parser reports through its reference arguments, so they start from the defaults and end up
// in one struct that a table row can be compared with.
Properties parse(const char *text) {
  Properties p;
  Kovo<char> name = textImage("unset");
  parseLayerProperties(text, p.mode, p.opacity, p.x, p.y, name);
  // An image without data has no characters to read, so it gets a marker text. That keeps name(),
  // which must give an empty string, apart from a name image left with no data at all.
  p.name = name.is_empty() ? std::string("<empty image>") : std::string(name.data);
  return p;
}

TEST(ParseLayerProperties, ReadsEachValidPropertyAndLeavesTheOthers) {
  struct Case {
    const char *text;
    int mode;
    double opacity;
    int x, y;
    std::string name;
  };
  // Opacity is clamped to 0..100: 150 gives 100 and -3 gives 0. pos needs both numbers, so pos(3,)
  // changes neither x nor y, but ";" may separate them. Mode names are case-sensitive. A name may
  // hold parentheses of its own: name(a(b)c)d gives a(b)c, while name(abc, which is not closed,
  // changes nothing. The key is also found inside a longer word, as rename(x) shows, and the bytes
  // \x15 and \x16 come out as parentheses.
  const std::vector<Case> cases = {
      {"mode(multiply),opacity(150),pos(-5,7),name(My (copy))", 30, 100, -5, 7, "My (copy)"},
      {"mode(alpha)", 28, 100, 0, 0, "unset"},
      {"mode(normal),opacity(42.5)", 28, 42.5, 0, 0, "unset"},
      {"mode( screen ),opacity( 3 )", 31, 3, 0, 0, "unset"},
      {"mode(Multiply)", 28, 100, 0, 0, "unset"},
      {"mode(foo),opacity(abc)", 28, 100, 0, 0, "unset"},
      {"opacity(-3)", 28, 0, 0, 0, "unset"},
      {"pos(3,)", 28, 100, 0, 0, "unset"},
      {"pos(,4)", 28, 100, 0, 0, "unset"},
      {"pos(3;4)", 28, 100, 3, 4, "unset"},
      {"pos(12,-40)", 28, 100, 12, -40, "unset"},
      {"name()", 28, 100, 0, 0, ""},
      {"name(abc", 28, 100, 0, 0, "unset"},
      {"name(ab(c)", 28, 100, 0, 0, "ab(c"},
      {"name(a(b)c)d", 28, 100, 0, 0, "a(b)c"},
      {"rename(x)", 28, 100, 0, 0, "x"},
      {"name(a\x15" "b\x16)", 28, 100, 0, 0, "a(b)"},
      {"", 28, 100, 0, 0, "unset"},
      {nullptr, 28, 100, 0, 0, "unset"},
  };
  for (const Case &test : cases) {
    const Properties p = parse(test.text);
    const char *label = test.text ? test.text : "(null)";
    EXPECT_EQ(p.mode, test.mode) << label;
    EXPECT_DOUBLE_EQ(p.opacity, test.opacity) << label;
    EXPECT_EQ(p.x, test.x) << label;
    EXPECT_EQ(p.y, test.y) << label;
    EXPECT_EQ(p.name, test.name) << label;
  }
}

// The tests add layers, call fetch(), which also records the input layers in hostInputLayers,
// replace the results and call hostOutputImages(). The fetch must come first, because in-place
// output pairs results by index with the recorded layers. addLayer() puts a layer below those
// added before it, and the first one added is active unless a test sets another.
class LayerOutputTest : public ::testing::Test {
protected:
  FakeHost host;
  int image = -1;
  KovoList<float> images;
  // Entry i holds the properties text that goes with images[i].
  KovoList<char> names;

  // hostOutputImages() takes neither host nor image as an argument, so both have to be set
  // globally before a test body runs.
  void SetUp() override {
    setCurrentHost(&host);
    // The canvas checks below start from this size of 20 x 10.
    image = host.addImage(20, 10);
    hostImageId = image;
  }
  void TearDown() override {
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(host.errors.empty()) << host.errors.front();
    // Goes over all images of the host, so an image made by the output must have closed its undo
    // group too.
    for (const auto &entry : host.images) EXPECT_EQ(entry.second.undoDepth, 0) << "unbalanced undo group";
    // The host is a member and dies with the fixture, so the global pointer must not outlive it.
    setCurrentHost(nullptr);
  }
  // The four -1 ask for no particular area: the tests then get whole layers, or the selected part
  // if there is a selection.
  void fetch(InputMode mode) { hostFetchImages(images, names, mode, -1, -1, -1, -1); }
  // A result of constant value per channel.
  static Kovo<float> constant(unsigned int w, unsigned int h, std::vector<float> values) {
    // The number of values sets the channel count: 1 for grey, 2 for grey with alpha, 3 for RGB, 4
    // for RGBA. Values are on a 0..255 scale while layers hold 0..1, so 255 is read back as 1.0
    // and 51 as 0.2.
    Kovo<float> img(w, h, 1, static_cast<unsigned int>(values.size()));
    for (unsigned int c = 0; c < values.size(); ++c)
      for (unsigned int y = 0; y < h; ++y)
        for (unsigned int x = 0; x < w; ++x) img(x, y, 0, c) = values[c];
    return img;
  }
  // Replaces what fetch() put in both lists but leaves hostInputLayers alone, so the new results
  // are still paired with the fetched layers. A result without a name keeps an empty entry, and
  // its layer then keeps or inherits its properties.
  void setResults(std::vector<Kovo<float>> results, std::vector<std::string> resultNames) {
    images.assign(static_cast<unsigned int>(results.size()));
    names.assign(static_cast<unsigned int>(results.size()));
    for (unsigned int i = 0; i < results.size(); ++i) {
      // The list was taken by value, so its pixels can be swapped out instead of copied.
      images[i].swap(results[i]);
      if (i < resultNames.size()) names[i] = textImage(resultNames[i]);
    }
  }
  // Position 0 is the top of the stack. at() throws for a missing layer instead of adding an empty
  // one to the map.
  const FakeLayer &top(int position) { return host.layers.at(host.images.at(image).layers.at(position)); }
};

TEST_F(LayerOutputTest, UnchangedResultsInPlaceLeaveLayersAsTheyWere) {
  const int a = host.addLayer(image, "Background", 20, 10, true, false, 0, 0, 3);
  const int b = host.addLayer(image, "Fancy", 6, 4, true, true, 3, -2, 5);
  const int c = host.addLayer(image, "Odd", 5, 5, false, false, 1, 1, 7);
  host.layers[b].mode = 30;
  host.layers[b].opacity = 50.5;
  host.layers[c].mode = 53; // a mode without a name in the table
  // 33.333... has no exact decimal form and passes through the text of the fetched name, hence the
  // tolerance in the opacity check below.
  host.layers[c].opacity = 100.0 / 3;
  // A copy of the whole map, since the output writes into the layers themselves.
  const std::map<int, FakeLayer> before = host.layers;
  fetch(InputMode::All);
  hostOutputImages(images, names, OutputMode::InPlace);
  for (int id : {a, b, c}) {
    const FakeLayer &now = host.layers.at(id);
    const FakeLayer &was = before.at(id);
    EXPECT_EQ(now.name, was.name);
    EXPECT_EQ(now.x, was.x);
    EXPECT_EQ(now.y, was.y);
    EXPECT_NEAR(now.opacity, was.opacity, 1e-4);
    ASSERT_EQ(now.pixels.size(), was.pixels.size());
    // Pixels go from 0..1 to 0..255 and back, which may cost a rounding step.
    for (std::size_t i = 0; i < now.pixels.size(); ++i) ASSERT_NEAR(now.pixels[i], was.pixels[i], 1e-6);
  }
  EXPECT_EQ(host.layers.at(a).mode, 28);
  EXPECT_EQ(host.layers.at(b).mode, 30);
  EXPECT_EQ(host.layers.at(c).mode, 28); // its fetched name said mode(alpha)
  // Three layers are written within a single undo group, so one undo step takes back the whole
  // output.
  EXPECT_EQ(host.images[image].undoGroups, 1);
  EXPECT_EQ(host.flushes, 1);
  // Layer b starts at y = -2, above the canvas, yet results of unchanged size do not make the
  // canvas grow.
  EXPECT_EQ(host.resizes, 0);
  // Written images are consumed.
  for (const Kovo<float> &img : images) EXPECT_TRUE(img.is_empty());
}

TEST_F(LayerOutputTest, InPlaceWritesPixelsAndPropertiesFromTheResultName) {
  const int layer = host.addLayer(image, "L", 4, 3, true, false, 2, 2);
  fetch(InputMode::Active);
  // The result has the layer's size, so it is written into the existing layer and the id stays
  // valid for the checks below. 127.5 becomes 0.5.
  setResults({constant(4, 3, {255, 127.5f, 0})}, {"mode(screen),opacity(40),pos(-1,5),name(New)"});
  hostOutputImages(images, names, OutputMode::InPlace);
  const FakeLayer &l = host.layers.at(layer);
  EXPECT_EQ(l.mode, 31);
  EXPECT_DOUBLE_EQ(l.opacity, 40);
  EXPECT_EQ(l.x, -1);
  EXPECT_EQ(l.y, 5);
  EXPECT_EQ(l.name, "New");
  EXPECT_FLOAT_EQ(host.layers[layer].at(3, 2, 0), 1.0f);
  EXPECT_FLOAT_EQ(host.layers[layer].at(0, 0, 1), 0.5f);
  EXPECT_FLOAT_EQ(host.layers[layer].at(1, 1, 2), 0.0f);
}

TEST_F(LayerOutputTest, InPlaceWithSelectionWritesTheSelectedPartAndKeepsThePosition) {
  const int layer = host.addLayer(image, "L", 10, 8, false, false, 0, 0, 2);
  // Covers x 2 to 5 and y 3 to 4, so the fetched image is 4 x 2.
  host.select(image, 2, 3, 4, 2);
  fetch(InputMode::Active);
  ASSERT_EQ(images[0].width, 4u);
  // pos(2,3) is the corner of the selection, not of the layer. Applying it would move the whole
  // layer, so x and y must stay 0.
  setResults({constant(4, 2, {255})}, {"mode(alpha),opacity(100),pos(2,3),name(L)"});
  hostOutputImages(images, names, OutputMode::InPlace);
  FakeLayer &l = host.layers.at(layer);
  EXPECT_EQ(l.x, 0);
  EXPECT_EQ(l.y, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
      // Outside the selection the layer must still show the pattern of seed 2 it was filled with.
      EXPECT_FLOAT_EQ(l.at(x, y, 0), inside ? 1.0f : FakeHost::pattern(2, x, y, 0)) << x << "," << y;
    }
}

TEST_F(LayerOutputTest, ResultWithAlphaAddsAnAlphaChannelInEveryMode) {
  for (OutputMode mode : {OutputMode::InPlace, OutputMode::NewLayers}) {
    const int layer = host.addLayer(image, "L", 3, 2, true, false);
    // In the second round the stack already holds layers from the first, so the new one has to be
    // made active by hand.
    host.images[image].active = layer;
    fetch(InputMode::Active);
    setResults({constant(3, 2, {10, 20, 30, 51})}, {});
    hostOutputImages(images, names, mode);
    EXPECT_TRUE(host.layers.at(layer).alpha) << static_cast<int>(mode);
    // The recorded channel count of input 0 must follow the added alpha, from 3 to 4.
    EXPECT_EQ(hostInputLayerSizes(0, 3), 4);
    // With NewLayers the result goes to a layer of its own, so only in-place output leaves 51 /
    // 255 = 0.2 in this layer's alpha.
    if (mode == OutputMode::InPlace) {
      EXPECT_FLOAT_EQ(host.layers[layer].at(2, 1, 3), 0.2f);
    }
  }
  // A grey layer gains alpha for a two-channel result.
  const int grey = host.addLayer(image, "G", 2, 2, false, false);
  host.images[image].active = grey;
  fetch(InputMode::Active);
  setResults({constant(2, 2, {100, 255})}, {});
  hostOutputImages(images, names, OutputMode::InPlace);
  EXPECT_TRUE(host.layers.at(grey).alpha);
  EXPECT_EQ(host.layers.at(grey).channels(), 2);
}

TEST_F(LayerOutputTest, InPlaceConvertsResultsToTheLayersChannels) {
  const int grey = host.addLayer(image, "G", 1, 1, false, false);
  const int rgba = host.addLayer(image, "C", 1, 1, true, true);
  fetch(InputMode::All);
  setResults({constant(1, 1, {30, 60, 90}), constant(1, 1, {51})}, {});
  hostOutputImages(images, names, OutputMode::InPlace);
  EXPECT_NEAR(host.layers[grey].at(0, 0, 0), 60.0f / 255, 1e-6); // (30 + 60 + 90) / 3
  // The single value 51 is repeated in all three colour channels.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(host.layers[rgba].at(0, 0, c), 0.2f, 1e-6);
  // The result has no alpha of its own, so the layer's alpha is filled as opaque.
  EXPECT_FLOAT_EQ(host.layers[rgba].at(0, 0, 3), 1.0f);
}

// Results are paired from the top: 5 x 5 replaces A and 6 x 6 replaces B, while C has no result
// and is removed. "other" does not count as an input and must survive below them.
TEST_F(LayerOutputTest, FewerResultsReplaceTheFirstLayersAndRemoveTheRest) {
  host.addLayer(image, "A", 20, 10, true, false, 0, 0, 1);
  host.addLayer(image, "B", 20, 10, true, false, 0, 0, 2);
  host.addLayer(image, "C", 20, 10, true, false, 0, 0, 3);
  host.addLayer(image, "other", 20, 10, true, false, 0, 0, 4);
  host.layers[host.images[image].layers[1]].mode = 30;
  fetch(InputMode::All);
  // hostInputLayers and names must stay the same length, so the entry of "other" is dropped from
  // both.
  hostInputLayers.pop_back(); // as if only A, B and C had been fetched
  names.remove(3);
  // The fetched names are copied into strings before the call, as setResults() clears the list
  // they come from. They carry B's mode 30 over to the layer that replaces it.
  setResults({constant(5, 5, {1, 2, 3}), constant(6, 6, {4, 5, 6})},
             {std::string(names[0].data), std::string(names[1].data)});
  hostOutputImages(images, names, OutputMode::InPlace);
  EXPECT_EQ(host.topNames(image), (std::vector<std::string>{"A", "B", "other"}));
  EXPECT_EQ(top(0).width, 5);
  EXPECT_EQ(top(1).width, 6);
  EXPECT_EQ(top(1).mode, 30);
  EXPECT_NEAR(top(1).at(0, 0, 2), 6.0f / 255, 1e-6);
  // Not every layer was fetched: the canvas keeps at least its size.
  EXPECT_EQ(host.images[image].width, 20);
  EXPECT_EQ(host.images[image].height, 10);
}

TEST_F(LayerOutputTest, ResizedResultOfAllLayersFitsTheCanvasToTheResults) {
  host.addLayer(image, "only", 20, 10, true, false);
  host.select(image, 1, 1, 2, 2);
  fetch(InputMode::All);
  // If the position counted here, the canvas would reach down to 3 + 6 = 9. Without it, the canvas
  // is exactly the 8 x 6 result.
  setResults({constant(8, 6, {0, 0, 0})}, {"pos(-2,3)"});
  hostOutputImages(images, names, OutputMode::InPlace);
  // The selection is removed and positions from names are dropped with it.
  EXPECT_FALSE(host.images[image].hasSelection);
  EXPECT_EQ(host.images[image].width, 8);
  EXPECT_EQ(host.images[image].height, 6);

  // Without a selection the position counts: the box of (0,0) and the result.
  fetch(InputMode::All);
  // The result spans x -2 to 5 and y 3 to 8. Together with (0,0) that is a box of 7 x 8, and
  // moving its corner to the origin takes the layer from (-2,3) to (0,3).
  setResults({constant(7, 5, {0, 0, 0})}, {"pos(-2,3)"});
  hostOutputImages(images, names, OutputMode::InPlace);
  EXPECT_EQ(host.images[image].width, 7);
  EXPECT_EQ(host.images[image].height, 8);
  EXPECT_EQ(top(0).x, 0);
  EXPECT_EQ(top(0).y, 3);
  EXPECT_EQ(top(0).name, "only");
}

TEST_F(LayerOutputTest, EmptyResultListInPlaceRemovesTheInputLayers) {
  host.addLayer(image, "A", 20, 10, true, false);
  host.addLayer(image, "B", 20, 10, true, false);
  // Fetches A alone, so an empty list removes A and must leave B and the canvas as they are.
  fetch(InputMode::Active);
  setResults({}, {});
  hostOutputImages(images, names, OutputMode::InPlace);
  EXPECT_EQ(host.topNames(image), std::vector<std::string>{"B"});
  EXPECT_EQ(host.images[image].width, 20);
}

TEST_F(LayerOutputTest, EmptyResultKeepsItsLayerAndTheOthersStayPaired) {
  const int a = host.addLayer(image, "A", 2, 2, true, false, 0, 0, 1);
  const int b = host.addLayer(image, "B", 2, 2, true, false, 0, 0, 2);
  const int c = host.addLayer(image, "C", 2, 2, true, false, 0, 0, 3);
  const std::vector<float> untouched = host.layers[b].pixels;
  fetch(InputMode::All);
  // The images are set directly rather than with setResults(), so that the fetched names of A and
  // B stay in place.
  images[0] = constant(2, 2, {255, 255, 255});
  images[1].assign();
  images[2] = constant(2, 2, {0, 0, 0});
  names[2] = textImage("name(third)");
  hostOutputImages(images, names, OutputMode::InPlace);
  EXPECT_FLOAT_EQ(host.layers[a].at(0, 0, 0), 1.0f);
  // Compared exactly: the layer of an empty result is not rewritten at all, not even with equal
  // values.
  EXPECT_EQ(host.layers[b].pixels, untouched);
  EXPECT_FLOAT_EQ(host.layers[c].at(1, 1, 2), 0.0f);
  EXPECT_EQ(host.layers[c].name, "third");
  EXPECT_EQ(host.topNames(image), (std::vector<std::string>{"A", "B", "third"}));

  // As new layers, the empty result is skipped and names stay with theirs.
  fetch(InputMode::All);
  // "second" is dropped along with its empty image. Were names counted apart from results, the
  // third one would be called "second" instead of "last".
  setResults({constant(2, 2, {1, 1, 1}), Kovo<float>(), constant(2, 2, {3, 3, 3})},
             {"name(first)", "name(second)", "name(last)"});
  hostOutputImages(images, names, OutputMode::NewLayers);
  EXPECT_EQ(host.topNames(image), (std::vector<std::string>{"first", "last", "A", "B", "third"}));
}

TEST_F(LayerOutputTest, NewLayersGoOnTopInOrderAndTheActiveLayerStays) {
  host.addLayer(image, "bottom", 20, 10, true, false);
  const int active = host.addLayer(image, "Active one", 20, 10, true, false, 0, 0);
  host.layers[active].x = 0;
  host.images[image].active = active;
  fetch(InputMode::Active);
  // Without names, all three new layers take the name of the active layer, so the values 1, 2 and
  // 3 are what tells their order.
  setResults({constant(20, 10, {1, 1, 1}), constant(20, 10, {2, 2, 2}), constant(20, 10, {3, 3, 3})}, {});
  hostOutputImages(images, names, OutputMode::NewLayers);
  // The new layers go to the top of the stack, not directly above the active layer: "bottom",
  // added first, lies between them and it.
  EXPECT_EQ(host.topNames(image),
            (std::vector<std::string>{"Active one", "Active one", "Active one", "bottom", "Active one"}));
  EXPECT_NEAR(top(0).at(0, 0, 0), 1.0f / 255, 1e-7);
  EXPECT_NEAR(top(2).at(0, 0, 0), 3.0f / 255, 1e-7);
  EXPECT_EQ(host.images[image].active, active);
  EXPECT_EQ(host.images[image].undoGroups, 1);
}

TEST_F(LayerOutputTest, NewActiveLayersMakeTheFirstNewLayerActive) {
  host.addLayer(image, "L", 20, 10, true, false);
  fetch(InputMode::Active);
  setResults({constant(4, 4, {1, 1, 1}), constant(4, 4, {2, 2, 2})}, {"name(one)", "name(two)"});
  hostOutputImages(images, names, OutputMode::NewActiveLayers);
  // The first result is the topmost new layer, and that one becomes active, not the last one
  // written.
  EXPECT_EQ(host.layers.at(host.images[image].active).name, "one");
}

TEST_F(LayerOutputTest, NewLayersOutsideTheCanvasGrowItOnce) {
  host.addLayer(image, "L", 20, 10, true, false);
  fetch(InputMode::Active);
  // The layers span x -10 to 10 and 5 to 25, so the canvas grows to 35 in a single step and
  // everything moves right by 10: -10 becomes 0, 5 becomes 15 and the old layer's 0 becomes 10.
  setResults({constant(20, 10, {1, 1, 1}), constant(20, 10, {2, 2, 2}), constant(20, 10, {3, 3, 3})},
             {"pos(-10,0),name(left)", "pos(5,0),name(m)", "pos(5,0),name(r)"});
  hostOutputImages(images, names, OutputMode::NewLayers);
  EXPECT_EQ(host.resizes, 1);
  EXPECT_EQ(host.images[image].width, 35); // from -10 to 25
  EXPECT_EQ(host.images[image].height, 10);
  EXPECT_EQ(top(0).x, 0);
  EXPECT_EQ(top(1).x, 15);
  EXPECT_EQ(top(2).x, 15);
  EXPECT_EQ(top(3).x, 10); // the original layer moved with the canvas
}

TEST_F(LayerOutputTest, GeneratedLayersWithoutInputKeepTheCanvas) {
  host.addLayer(image, "L", 20, 10, true, false);
  // No input is fetched, so there is no size to compare the 4 x 3 result with, and it must not
  // shrink the canvas.
  fetch(InputMode::NoLayers);
  setResults({constant(4, 3, {9, 9, 9})}, {});
  hostOutputImages(images, names, OutputMode::NewLayers);
  EXPECT_EQ(host.images[image].width, 20);
  EXPECT_EQ(host.images[image].height, 10);
  EXPECT_EQ(host.images[image].layers.size(), 2u);
}

TEST_F(LayerOutputTest, NewLayerFromSelectionIsCroppedAndHasAlpha) {
  struct Case {
    int baseType;
    bool rgb;
    std::vector<float> values;
    int channels;
  };
  // Base type 0 is a colour image and 1 a grey one. Each result gains one channel for alpha: 3
  // becomes 4 and 1 becomes 2.
  for (const Case &test : std::vector<Case>{{0, true, {1, 2, 3}, 4}, {1, false, {7}, 2}}) {
    FakeHost fresh;
    setCurrentHost(&fresh);
    image = fresh.addImage(20, 10, test.baseType);
    hostImageId = image;
    fresh.addLayer(image, "L", 20, 10, test.rgb, false);
    fresh.select(image, 4, 3, 5, 2);
    fetch(InputMode::Active);
    ASSERT_EQ(images[0].width, 5u);
    ASSERT_EQ(images[0].height, 2u);
    // Only the image is replaced. The fetched name stays and gives the new layer its name.
    images[0] = constant(5, 2, test.values);
    hostOutputImages(images, names, OutputMode::NewLayers);
    const FakeLayer &made = fresh.layers.at(fresh.images[image].layers[0]);
    EXPECT_EQ(made.width, 5);
    EXPECT_EQ(made.height, 2);
    EXPECT_EQ(made.x, 4);
    EXPECT_EQ(made.y, 3);
    EXPECT_EQ(made.channels(), test.channels);
    EXPECT_EQ(made.name, "L");
    // TearDown() looks at the fixture's host alone, so this one is checked here.
    EXPECT_TRUE(fresh.errors.empty());
    // The local host ends with this round of the loop, so the global pointer goes back to the
    // fixture's host.
    setCurrentHost(&host);
  }
}

TEST_F(LayerOutputTest, NewImageHoldsTheResultsAsLayers) {
  const int source = host.addLayer(image, "Src", 20, 10, false, false, 2, 3);
  fetch(InputMode::Active);
  // The canvas takes the greatest width and the greatest height, 6 and 8. The first layer's offset
  // of 2 does not widen it. An empty name lets that layer take over name and position from the
  // source.
  setResults({constant(6, 4, {10}), constant(3, 8, {20, 255})}, {"", "name(second),opacity(25)"});
  hostOutputImages(images, names, OutputMode::NewImage);
  ASSERT_EQ(host.images.size(), 2u);
  // The map is ordered by id, so its last entry is the image just made.
  const FakeImage &made = std::prev(host.images.end())->second;
  EXPECT_EQ(made.width, 6);
  EXPECT_EQ(made.height, 8);
  EXPECT_EQ(made.baseType, 1); // no colour result
  EXPECT_EQ(made.displays, 1);
  EXPECT_EQ(made.undoGroups, 1);
  ASSERT_EQ(made.layers.size(), 2u);
  const FakeLayer &first = host.layers.at(made.layers[0]);
  const FakeLayer &second = host.layers.at(made.layers[1]);
  EXPECT_EQ(first.name, "Src");
  EXPECT_EQ(first.x, 2);
  EXPECT_EQ(first.channels(), 1);
  EXPECT_EQ(second.name, "second");
  EXPECT_DOUBLE_EQ(second.opacity, 25);
  EXPECT_EQ(second.channels(), 2);
  // The source image is untouched.
  EXPECT_EQ(host.images[image].layers, std::vector<int>{source});
  EXPECT_EQ(host.images[image].undoGroups, 0);
}

TEST_F(LayerOutputTest, NewColourImageConvertsGreyResults) {
  host.addLayer(image, "Src", 20, 10, true, false);
  fetch(InputMode::Active);
  // One RGB result makes the whole image a colour image. The grey result is then widened to 3
  // channels and the grey one with alpha to 4, since all layers must fit the base type.
  setResults({constant(2, 2, {10, 20, 30}), constant(2, 2, {40}), constant(2, 2, {50, 60})}, {});
  hostOutputImages(images, names, OutputMode::NewImage);
  const FakeImage &made = std::prev(host.images.end())->second;
  EXPECT_EQ(made.baseType, 0);
  ASSERT_EQ(made.layers.size(), 3u);
  EXPECT_EQ(host.layers.at(made.layers[0]).channels(), 3);
  EXPECT_EQ(host.layers.at(made.layers[1]).channels(), 3);
  EXPECT_EQ(host.layers.at(made.layers[2]).channels(), 4);
}

TEST_F(LayerOutputTest, WithoutActiveLayerTheNewModesWriteNothing) {
  host.addLayer(image, "L", 20, 10, true, false);
  for (OutputMode mode : {OutputMode::NewLayers, OutputMode::NewActiveLayers, OutputMode::NewImage}) {
    fetch(InputMode::All);
    // Cleared after the fetch, so that the input is there and just the output finds no active
    // layer. The end of the loop sets it again for the next mode.
    host.images[image].active = -1;
    setResults({constant(2, 2, {1, 2, 3})}, {});
    hostOutputImages(images, names, mode);
    EXPECT_EQ(host.images.size(), 1u);
    EXPECT_EQ(host.images[image].layers.size(), 1u);
    host.images[image].active = host.images[image].layers[0];
  }
}

TEST_F(LayerOutputTest, ResultNameWithoutFinalNulIsReadWithinItsImage) {
  const int layer = host.addLayer(image, "L", 2, 2, true, false);
  fetch(InputMode::Active);
  const std::string text = "name(abc)";
  setResults({constant(2, 2, {1, 2, 3})}, {});
  // The image holds exactly the 9 characters of the text, so the parser must stop at its width
  // instead of looking for a terminator beyond it.
  names[0].assign(text.data(), static_cast<unsigned int>(text.size()), 1, 1, 1); // no NUL
  hostOutputImages(images, names, OutputMode::InPlace);
  EXPECT_EQ(host.layers.at(layer).name, "abc");
}

// Even when no mode matches, the display is flushed once, just as after a real output.
TEST_F(LayerOutputTest, UnknownOutputModeWritesNothingButFlushes) {
  host.addLayer(image, "L", 2, 2, true, false);
  const std::vector<float> before = top(0).pixels;
  fetch(InputMode::Active);
  setResults({constant(2, 2, {1, 2, 3})}, {});
  hostOutputImages(images, names, OutputMode::Unset);
  EXPECT_EQ(top(0).pixels, before);
  EXPECT_EQ(host.flushes, 1);
}

} // namespace

} // namespace layer_output_test
