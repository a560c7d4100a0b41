// The real plug-in inside a headless GIMP, called through the test driver:
// registration, run modes, output modes, the layer-name round trip, input
// modes over a stack with a group, selections, failures and refused
// results. Each test starts GIMP once for a group of cases.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include <QByteArray>

#include "GimpSession.h"
#include "plugin/support/EngineBridge.h"

namespace gimp_headless_test {

using kovo_library::KovoList;

namespace {

#define SKIP_WITHOUT_GIMP()                                                  \
  if (!GimpSession::available()) GTEST_SKIP() << "gimp-console-2.10 is not installed"

// Checks that a dumped layer holds the driver's pattern for `seed`, with
// the layer's own channel count; alpha values may be forced to 255.
void expectPattern(const DumpLayer &layer, int seed, int offsetX = 0, int offsetY = 0, int alphaChannel = -1) {
  ASSERT_EQ(layer.pixels.size(), static_cast<std::size_t>(layer.width) * layer.height * layer.channels)
      << layer.name;
  for (int y = 0; y < layer.height; ++y)
    for (int x = 0; x < layer.width; ++x)
      for (int c = 0; c < layer.channels; ++c) {
        const int expected = c == alphaChannel ? 255 : GimpSession::pattern(seed, x + offsetX, y + offsetY, c);
        ASSERT_EQ(layer.at(x, y, c), expected) << layer.name << " at " << x << "," << y << "," << c;
      }
}

const DumpImage &currentImage(const CaseRecord &record, std::size_t dump = 0) {
  static const DumpImage none;
  if (record.dumps.size() <= dump) return none;
  for (const DumpImage &image : record.dumps[dump])
    if (image.current) return image;
  return none;
}

std::string diagnostics(const SessionRecord &record) {
  return "GIMP output:\n" + record.gimpOutput + "\nlog file:\n" + record.logFile;
}

// Runs a command line with the plug-in's own interpreter on a 2x2 RGB
// image: tells which pixel-changing commands this build can run.
bool interpreterRuns(const std::string &command, unsigned int expectedChannels, float expectedValue) {
  EngineBridge::RunRequest request;
  request.commandLine = command;
  KovoList<float> images(1);
  images[0].assign(2, 2, 1, 3, 10.0f);
  KovoList<char> names(1);
  const EngineBridge::RunResult result = EngineBridge::runInterpreter(request, images, names);
  if (result.failed || images.size != 1 || images[0].spectrum != expectedChannels) return false;
  return expectedValue < 0 || images[0](1, 1, 0, 0) == expectedValue;
}

const char *twoLayerImage =
    "image 6 4 rgb\n"
    "layer Background 6 4 rgb 0 0 100 28 1 3\n"
    "layer Top 3 2 rgba 2 1 60 30 1 5\n"
    "active Top\n";

TEST(GimpHeadless, RegistrationRunModesAndOutputModes) {
  SKIP_WITHOUT_GIMP();
  std::ostringstream scenario;
  scenario << "info\n";
  for (const char *name :
       {"empty", "newlayers", "newactive", "newimage", "badrunmode", "nolayers", "norepeat"})
    scenario << "case " << name << "\n" << twoLayerImage;
  std::string text = scenario.str();
  auto addCall = [&text](const std::string &caseName, const std::string &call) {
    const std::string marker = "case " + caseName + "\n";
    const std::size_t at = text.find(marker);
    const std::size_t next = text.find("case ", at + marker.size());
    text.insert(next == std::string::npos ? text.size() : next, call + "\ndump\n");
  };
  addCall("empty", "call 1 1 0");
  addCall("newlayers", "call 1 1 1");
  addCall("newactive", "call 1 1 2");
  addCall("newimage", "call 1 1 3");
  addCall("badrunmode", "call 3 1 0");
  addCall("nolayers", "call 1 0 0");
  addCall("norepeat", "call 2 1 0");
  const SessionRecord record = GimpSession::run(text);
  ASSERT_TRUE(record.finished) << diagnostics(record);

  // Registration.
  const std::vector<std::string> expectedInfo = {
      "info blurb=V%27AMO-Qt%20%282.9.8%29 help=V%27AMO-Qt%20%282.9.8%29 date=2017 type=1 nargs=6 nvals=0",
      "arg 0 0 run-mode Interactive%2C%20non-interactive",
      "arg 1 13 image Input%20image",
      "arg 2 16 drawable Input%20drawable%20%28unused%29",
      "arg 3 0 input " +
          GimpSession::escape("Input layers mode, when non-interactive (0=none, 1=active, 2=all, 3=active & below, "
                              "4=active & above, 5=all visibles, 6=all invisibles)"),
      "arg 4 0 output " +
          GimpSession::escape("Output mode, when non-interactive (0=in place,1=new layers,2=new active layers,3=new "
                              "image)"),
      "arg 5 4 command " + GimpSession::escape("V'AMO command string, when non-interactive"),
      "menu path=" + GimpSession::escape("<Image>/Filters/V'AMO-Qt...") + " types=" +
          GimpSession::escape("RGB*, GRAY*"),
  };
  EXPECT_EQ(record.info, expectedInfo);

  // An empty command succeeds and leaves the layers as they were.
  {
    const CaseRecord &c = record.cases.at("empty");
    EXPECT_EQ(c.statuses, std::vector<int>{3});
    const DumpImage &image = currentImage(c);
    ASSERT_EQ(image.layers.size(), 2u);
    const DumpLayer &top = image.layers[1];
    EXPECT_EQ(top.name, "Top");
    EXPECT_EQ(top.mode, 30);
    EXPECT_DOUBLE_EQ(top.opacity, 60);
    EXPECT_EQ(top.x, 2);
    EXPECT_EQ(top.y, 1);
    EXPECT_EQ(top.channels, 4);
    expectPattern(top, 5);
    expectPattern(image.layers[0], 3);
  }
  // New layers: on top of the stack, named, blended, faded and placed from
  // the fetched name; the active layer stays (mode 1) or moves (mode 2).
  for (const char *name : {"newlayers", "newactive"}) {
    const CaseRecord &c = record.cases.at(name);
    EXPECT_EQ(c.statuses, std::vector<int>{3}) << name;
    const DumpImage &image = currentImage(c);
    ASSERT_EQ(image.layers.size(), 3u) << name;
    const DumpLayer &made = image.layers[0];
    EXPECT_EQ(made.name.rfind("Top", 0), 0u) << made.name; // the host may number a repeated name
    EXPECT_EQ(made.mode, 30);
    EXPECT_DOUBLE_EQ(made.opacity, 60);
    EXPECT_EQ(made.x, 2);
    EXPECT_EQ(made.y, 1);
    EXPECT_EQ(made.width, 3);
    EXPECT_EQ(made.height, 2);
    expectPattern(made, 5);
    EXPECT_EQ(made.active, std::string(name) == "newactive");
    // The stack was Background (top), Top; Top was active.
    EXPECT_EQ(image.layers[1].name, "Background");
    EXPECT_EQ(image.layers[2].name, "Top");
    EXPECT_EQ(image.layers[2].active, std::string(name) == "newlayers");
    EXPECT_EQ(image.width, 6);
  }
  // New image: one layer per result, of the source's precision.
  {
    const CaseRecord &c = record.cases.at("newimage");
    EXPECT_EQ(c.statuses, std::vector<int>{3});
    ASSERT_EQ(c.dumps.size(), 1u);
    ASSERT_EQ(c.dumps[0].size(), 2u);
    const DumpImage &source = currentImage(c);
    const DumpImage &made = c.dumps[0][0].current ? c.dumps[0][1] : c.dumps[0][0];
    EXPECT_EQ(source.layers.size(), 2u);
    EXPECT_EQ(made.width, 3);
    EXPECT_EQ(made.height, 2);
    EXPECT_EQ(made.baseType, 0);
    EXPECT_EQ(made.precision, source.precision);
    ASSERT_EQ(made.layers.size(), 1u);
    EXPECT_EQ(made.layers[0].name, "Top");
    EXPECT_EQ(made.layers[0].mode, 30);
    expectPattern(made.layers[0], 5);
  }
  // Run modes that do nothing return cancel; so does a repeat run with
  // nothing to repeat.
  for (const char *name : {"badrunmode", "norepeat"}) {
    const CaseRecord &c = record.cases.at(name);
    EXPECT_EQ(c.statuses, std::vector<int>{4}) << name;
    const DumpImage &image = currentImage(c);
    ASSERT_EQ(image.layers.size(), 2u);
    expectPattern(image.layers[1], 5);
  }
  // No input layers: nothing to write, and still a success.
  {
    const CaseRecord &c = record.cases.at("nolayers");
    EXPECT_EQ(c.statuses, std::vector<int>{3});
    EXPECT_EQ(currentImage(c).layers.size(), 2u);
  }
}

// A, group G {B, "C (copy)"}, D: different modes, opacities, offsets and
// visibilities.
std::string stackWithGroup(const char *active) {
  return std::string("image 8 6 rgb\n"
                     "layer A 8 6 rgb 0 0 100 28 1 1\n"
                     "group G\n"
                     "layer B 4 3 rgba 1 2 45.5 30 0 2 G\n"
                     "layer C%20%28copy%29 5 4 rgb -2 1 80 23 1 3 G\n"
                     "layer D 8 6 rgb 0 0 100 53 1 4\n"
                     "active ") +
         active + "\n";
}

TEST(GimpHeadless, InputModesOverAStackWithAGroupAndTheNameRoundTrip) {
  SKIP_WITHOUT_GIMP();
  struct Case {
    const char *name;
    const char *active;
    int input;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"all", "A", 2, {"A", "B", "C (copy)", "D"}},
      {"below", "C%20%28copy%29", 3, {"C (copy)", "D"}},
      {"above", "B", 4, {"A", "B"}},
      {"visible", "A", 5, {"A", "C (copy)", "D"}},
      {"invisible", "A", 6, {"B"}},
      {"group", "G", 1, {}},
  };
  std::string scenario;
  for (const Case &test : cases)
    scenario += std::string("case ") + test.name + "\n" + stackWithGroup(test.active) + "call 1 " +
                std::to_string(test.input) + " 1\ndump\n";
  scenario += "case inplace\n" + stackWithGroup("A") + "call 1 2 0\ndump\n";
  const SessionRecord record = GimpSession::run(scenario);
  ASSERT_TRUE(record.finished) << diagnostics(record);

  const std::map<std::string, int> seeds = {{"A", 1}, {"B", 2}, {"C (copy)", 3}, {"D", 4}};
  for (const Case &test : cases) {
    const CaseRecord &c = record.cases.at(test.name);
    EXPECT_EQ(c.statuses, std::vector<int>{3}) << test.name;
    const DumpImage &image = currentImage(c);
    // The new layers are the top-level layers before the original stack.
    std::vector<const DumpLayer *> made;
    for (const DumpLayer &layer : image.layers)
      if (layer.depth == 0 && layer.position < static_cast<int>(test.expected.size())) made.push_back(&layer);
    ASSERT_EQ(made.size(), test.expected.size()) << test.name;
    for (std::size_t i = 0; i < made.size(); ++i) {
      const DumpLayer &layer = *made[i];
      const std::string &original = test.expected[i];
      EXPECT_EQ(layer.name.rfind(original, 0), 0u) << test.name << ": " << layer.name;
      // The original layer, found below the new ones.
      const DumpLayer *source = nullptr;
      for (const DumpLayer &other : image.layers)
        if (&other != &layer && other.name == original && (other.depth > 0 || other.position >= int(made.size())))
          source = &other;
      ASSERT_NE(source, nullptr) << original;
      EXPECT_EQ(layer.mode, source->mode == 53 ? 28 : source->mode) << original;
      EXPECT_NEAR(layer.opacity, source->opacity, 1e-3) << original;
      EXPECT_EQ(layer.x, source->x) << original;
      EXPECT_EQ(layer.y, source->y) << original;
      EXPECT_EQ(layer.width, source->width) << original;
      EXPECT_EQ(layer.height, source->height) << original;
      EXPECT_EQ(layer.pixels, source->pixels) << original;
    }
  }
  // A layer at x = -2 grows the canvas once by two columns on the left.
  EXPECT_EQ(currentImage(record.cases.at("all")).width, 10);
  EXPECT_EQ(currentImage(record.cases.at("above")).width, 8);

  // In place, unchanged results keep every layer; the unnamed mode 53
  // comes back as the normal mode.
  const DumpImage &image = currentImage(record.cases.at("inplace"));
  ASSERT_EQ(image.layers.size(), 5u);
  for (const DumpLayer &layer : image.layers) {
    if (layer.group) continue;
    expectPattern(layer, seeds.at(layer.name));
  }
  EXPECT_EQ(image.find("B")->mode, 30);
  EXPECT_NEAR(image.find("B")->opacity, 45.5, 1e-3);
  EXPECT_EQ(image.find("C (copy)")->mode, 23);
  EXPECT_EQ(image.find("C (copy)")->x, -2);
  EXPECT_EQ(image.find("D")->mode, 28);
  EXPECT_FALSE(image.find("B")->visible);
}

TEST(GimpHeadless, SelectionsAndFailures) {
  SKIP_WITHOUT_GIMP();
  const std::string image = "image 10 8 rgb\nlayer L 10 8 rgb 0 0 100 28 1 7\n";
  const std::string scenario = "case cropped\n" + image + "select 2 3 4 2\ncall 1 1 1\ndump\n" +
                               "case selectedinplace\n" + image + "select 2 3 4 2\ncall 1 1 0\ndump\n" +
                               "case failing\n" + image + "call 1 1 0 %22unclosed\ndump\n" +
                               "case repeat\n" + image + "call 2 1 0\ndump\n";
  const SessionRecord record = GimpSession::run(scenario, "[General]\nOutputMessageMode=3\n\n"
                                                          "[LastExecution]\n"
                                                          "host_gimp\\FilterName=Skip\n"
                                                          "host_gimp\\Command=skip\n"
                                                          "host_gimp\\Arguments=0\n"
                                                          "host_gimp\\OutputMode=1\n");
  ASSERT_TRUE(record.finished) << diagnostics(record);

  // A selection gives a new layer cropped to it, placed at its corner, with
  // an alpha channel.
  {
    const CaseRecord &c = record.cases.at("cropped");
    EXPECT_EQ(c.statuses, std::vector<int>{3});
    const DumpImage &result = currentImage(c);
    ASSERT_EQ(result.layers.size(), 2u);
    const DumpLayer &made = result.layers[0];
    EXPECT_EQ(made.name.rfind("L", 0), 0u);
    EXPECT_EQ(made.width, 4);
    EXPECT_EQ(made.height, 2);
    EXPECT_EQ(made.x, 2);
    EXPECT_EQ(made.y, 3);
    EXPECT_EQ(made.channels, 4);
    expectPattern(made, 7, 2, 3, 3);
    expectPattern(result.layers[1], 7);
  }
  {
    const CaseRecord &c = record.cases.at("selectedinplace");
    EXPECT_EQ(c.statuses, std::vector<int>{3});
    const DumpImage &result = currentImage(c);
    ASSERT_EQ(result.layers.size(), 1u);
    EXPECT_EQ(result.layers[0].x, 0);
    expectPattern(result.layers[0], 7);
  }
  // A failing command returns cancel, leaves the image as it was and, in a
  // log-file message mode, writes its error to the log.
  {
    const CaseRecord &c = record.cases.at("failing");
    EXPECT_EQ(c.statuses, std::vector<int>{4});
    const DumpImage &result = currentImage(c);
    ASSERT_EQ(result.layers.size(), 1u);
    expectPattern(result.layers[0], 7);
    EXPECT_NE(record.logFile.find("[vamo_gimp_qt]./error/ "), std::string::npos) << diagnostics(record);
    EXPECT_NE(record.logFile.find("unclosed"), std::string::npos) << diagnostics(record);
  }
  // The repeat run applies the stored command with the stored modes.
  {
    const CaseRecord &c = record.cases.at("repeat");
    EXPECT_EQ(c.statuses, std::vector<int>{3}) << diagnostics(record);
    const DumpImage &result = currentImage(c);
    ASSERT_EQ(result.layers.size(), 2u);
    expectPattern(result.layers[0], 7);
    expectPattern(result.layers[1], 7);
  }
}

// An indexed image is refused in every run mode, whatever the output mode:
// a calling error with a message that says why, and the pixels, the palette
// and the image list exactly as they were. (Written back, its layers would
// be mapped to the nearest palette entries.)
TEST(GimpHeadless, IndexedImagesAreRefusedAndLeftAsTheyWere) {
  SKIP_WITHOUT_GIMP();
  const std::string scenario = "case indexed\n"
                               "image 8 6 rgb\nlayer L 8 6 rgb 0 0 100 28 1 3\nindexed 48\ndump\n"
                               "call 1 1 0\ndump\n"
                               "call 1 2 3\ndump\n"
                               "call 2 1 0\ndump\n"
                               "call 0 1 0\ndump\n";
  // A stored filter, so that the repeat run would have something to run.
  const SessionRecord record = GimpSession::run(scenario, "[LastExecution]\n"
                                                          "host_gimp\\FilterName=Skip\n"
                                                          "host_gimp\\Command=skip\n"
                                                          "host_gimp\\Arguments=0\n");
  ASSERT_TRUE(record.finished) << diagnostics(record);
  const CaseRecord &c = record.cases.at("indexed");
  // GIMP's calling error, once per call.
  EXPECT_EQ(c.statuses, std::vector<int>(4, 1)) << diagnostics(record);
  ASSERT_EQ(c.messages.size(), 4u);
  for (const std::string &message : c.messages) {
    EXPECT_NE(message.find("indexed"), std::string::npos) << message;
    EXPECT_NE(message.find("Image > Mode > RGB"), std::string::npos) << message;
  }
  ASSERT_EQ(c.dumps.size(), 5u);
  // The fixture: one indexed image whose layer uses many palette entries.
  ASSERT_EQ(c.dumps[0].size(), 1u);
  const DumpImage &before = c.dumps[0][0];
  ASSERT_EQ(before.baseType, 2);
  ASSERT_EQ(before.layers.size(), 1u);
  const std::vector<unsigned char> &indices = before.layers[0].pixels;
  ASSERT_EQ(indices.size(), 48u);
  ASSERT_GT(std::set<unsigned char>(indices.begin(), indices.end()).size(), 20u);
  ASSERT_GE(before.colormap.size(), 3u * 20);
  for (std::size_t k = 1; k < c.dumps.size(); ++k) {
    ASSERT_EQ(c.dumps[k].size(), 1u) << "call " << k << " changed the image list";
    const DumpImage &after = c.dumps[k][0];
    EXPECT_EQ(after.baseType, 2) << "call " << k;
    EXPECT_EQ(after.colormap, before.colormap) << "call " << k;
    ASSERT_EQ(after.layers.size(), 1u) << "call " << k;
    EXPECT_EQ(after.layers[0].pixels, indices) << "call " << k;
    EXPECT_EQ(after.layers[0].name, "L");
  }
}

TEST(GimpHeadless, PixelChangingCommandsAndRefusedResults) {
  SKIP_WITHOUT_GIMP();
  const bool canFill = interpreterRuns("skip 0 fill 128", 3, 128);
  const bool canMakeFiveChannels = interpreterRuns("skip 0 channels 0,4", 5, -1);
  if (!canFill && !canMakeFiveChannels)
    GTEST_SKIP() << "the interpreter cannot run 'fill' or 'channels' yet";
  const std::string image = "image 5 3 rgb\nlayer L 5 3 rgb 0 0 100 28 1 6\n";
  std::string scenario;
  if (canFill) scenario += "case fill\n" + image + "call 1 1 0 fill%20128\ndump\n";
  if (canMakeFiveChannels) scenario += "case five\n" + image + "call 1 1 0 channels%200%2C4\ndump\n";
  const SessionRecord record = GimpSession::run(scenario, "[General]\nOutputMessageMode=3\n");
  ASSERT_TRUE(record.finished) << diagnostics(record);
  if (canFill) {
    const CaseRecord &c = record.cases.at("fill");
    EXPECT_EQ(c.statuses, std::vector<int>{3});
    const DumpLayer &layer = currentImage(c).layers.at(0);
    for (unsigned char v : layer.pixels) ASSERT_EQ(v, 128);
  }
  if (canMakeFiveChannels) {
    const CaseRecord &c = record.cases.at("five");
    EXPECT_EQ(c.statuses, std::vector<int>{4});
    expectPattern(currentImage(c).layers.at(0), 6);
    EXPECT_NE(record.logFile.find("[vamo_gimp_qt]./error/ Image #0 returned by filter has 5 channels\n"
                                  "[vamo_gimp_qt]./error/ (should be at most 4)"),
              std::string::npos)
        << diagnostics(record);
  }
}

// The script's quit is a request of its own: the run ends normally and its
// images are written, wherever the quit stands. Only the user's Cancel
// discards results.
TEST(GimpHeadless, CommandLinesEndingInQuitStillWriteTheirOutput) {
  SKIP_WITHOUT_GIMP();
  if (!interpreterRuns("skip 0 fill 128", 3, 128)) GTEST_SKIP() << "the interpreter cannot run 'fill' yet";
  const struct {
    const char *name;
    const char *command;
    bool negative;  // 255 - the pattern, else 128 everywhere
  } cases[] = {
      {"negativeq", "fill 255-i q", true},
      {"fillquit", "fill 128 quit", false},
      {"quitinblock", "fill 128 local if 1 quit fi endlocal fill 0", false},
  };
  const std::string image = "image 5 3 rgb\nlayer L 5 3 rgb 0 0 100 28 1 6\n";
  std::string scenario;
  for (const auto &c : cases)
    scenario += std::string("case ") + c.name + "\n" + image + "call 1 1 0 " + GimpSession::escape(c.command) +
                "\ndump\n";
  const SessionRecord record = GimpSession::run(scenario, "[General]\nOutputMessageMode=3\n");
  ASSERT_TRUE(record.finished) << diagnostics(record);
  for (const auto &c : cases) {
    const CaseRecord &r = record.cases.at(c.name);
    EXPECT_EQ(r.statuses, std::vector<int>{3}) << c.name << "\n" << diagnostics(record);
    const DumpLayer &layer = currentImage(r).layers.at(0);
    ASSERT_EQ(layer.pixels.size(), 5u * 3u * 3u) << c.name;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        for (int k = 0; k < 3; ++k) {
          const int expected = c.negative ? 255 - GimpSession::pattern(6, x, y, k) : 128;
          ASSERT_EQ(layer.at(x, y, k), expected) << c.name << " at " << x << "," << y << "," << k;
        }
  }
}

// A non-interactive run whose status gives values stores them as the
// remembered values of the last applied filter, in the parameter memory.
TEST(GimpHeadless, StatusValuesAreRememberedUnderTheLastFiltersHash) {
  SKIP_WITHOUT_GIMP();
  const std::string hash = "0123456789abcdef0123456789abcdef";
  const std::string scenario = "case status\nimage 4 2 rgb\nlayer L 4 2 rgb 0 0 100 28 1 2\ncall 1 1 0 " +
                               GimpSession::escape("u \"\\{3\\}\\{b c\\}\"") + "\n";
  const SessionRecord record =
      GimpSession::run(scenario, "[LastExecution]\nhost_gimp\\FilterHash=" + hash + "\n");
  ASSERT_TRUE(record.finished) << diagnostics(record);
  EXPECT_EQ(record.cases.at("status").statuses, std::vector<int>{3}) << diagnostics(record);
  const QByteArray packed = QByteArray::fromStdString(record.paramsFile);
  EXPECT_EQ(qUncompress(packed).toStdString(), "{\"" + hash + "\":{\"parameters\":[\"3\",\"b c\"]}}")
      << diagnostics(record);
}

} // namespace

} // namespace gimp_headless_test
