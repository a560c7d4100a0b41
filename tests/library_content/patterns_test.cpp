// The Patterns folder: pixels of the checkerboard, stripes and grid worked
// out here from their geometry, and the maze's shape. Also the properties
// that every filter of the drawing folders (Artistic, Rendering, Patterns,
// 3D) shares: an Opacity of 0 leaves the layer, a Seed decides the random
// parts, a pattern drawn on a gray layer is the luminance of the same
// pattern drawn on that layer in colour, and a reduced preview shows the
// full result reduced.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include <QStringList>
#include <QWidget>

#include "LibraryTestUtil.h"
#include "plugin/window/FilterParametersWidget.h"

namespace patterns_test {

namespace {

using namespace LibraryTest;

const QStringList drawingFolders = {"Artistic", "Rendering", "Patterns", "3D"};

// The names of a filter's value-giving parameters, in order, read from its
// parameter text (notes, links and separators give no value).
QStringList parameterNames(const FilterRecord &record) {
  QStringList names;
  const QString text = record.parameterText;
  int at = 0;
  while (true) {
    const int equals = text.indexOf('=', at);
    if (equals < 0) break;
    const QString name = text.mid(at, equals - at).trimmed();
    int k = equals + 1;
    while (k < text.size() && (text[k] == ' ' || text[k] == '_')) ++k;
    int keywordStart = k;
    while (k < text.size() && text[k].isLetter()) ++k;
    const QString keyword = text.mid(keywordStart, k - keywordStart).toLower();
    while (k < text.size() && text[k] == ' ') ++k;
    if (k >= text.size()) break;
    const QChar open = text[k];
    const QChar close = open == '(' ? ')' : open == '{' ? '}' : ']';
    k = text.indexOf(close, k + 1);
    if (k < 0) break;
    ++k;
    if (k + 1 < text.size() && text[k] == '_' && text[k + 1].isDigit()) {
      k += 2;
      if (k < text.size() && QString("+-*").contains(text[k])) ++k;
    }
    while (k < text.size() && (text[k] == ' ' || text[k] == ',' || text[k] == '\n')) ++k;
    if (keyword != "note" && keyword != "link" && keyword != "separator") names << name;
    at = k;
  }
  return names;
}

// The argument string of a filter's panel with some parameters, named as
// in the panel, set to other values (a colour as "r,g,b,a").
std::string argumentsWith(const FilterRecord &record, const std::map<QString, QString> &values) {
  QWidget window;
  FilterParametersWidget panel(&window);
  EXPECT_TRUE(panel.build(record.plainName, record.hash, record.parameterText, {}, {}));
  QStringList texts = panel.valueTexts();
  const QStringList names = parameterNames(record);
  EXPECT_EQ(names.size(), texts.size()) << record.plainName.toStdString();
  for (const auto &value : values) {
    const int k = names.indexOf(value.first);
    EXPECT_GE(k, 0) << record.plainName.toStdString() << ": " << value.first.toStdString();
    if (k >= 0 && k < texts.size()) texts[k] = value.second;
  }
  panel.assignValues(texts, false);
  return panel.valueString().toStdString();
}

std::vector<const FilterRecord *> drawingFilters() {
  std::vector<const FilterRecord *> filters;
  for (const FilterRecord &record : catalog())
    if (record.plainPath.size() == 1 && drawingFolders.contains(record.plainPath[0])) filters.push_back(&record);
  return filters;
}

bool hasParameter(const FilterRecord &record, const QString &name) {
  return parameterNames(record).contains(name);
}

// A photo-like test layer: smooth colours with some edges.
Image photo(int w, int h, int channels) {
  return makeImage(w, h, channels,
                   "c==s-1&&(s==2||s==4)?200:"
                   "128+90*sin(x/5+c)*cos(y/7-c)+(x>w/2?30:-30)");
}

std::vector<float> values(const Image &image) { return std::vector<float>(image.data, image.data + image.size()); }

Image runFilter(const std::string &command, const Image &layer) {
  const Outcome out = run(command, oneLayer(layer));
  EXPECT_TRUE(out.ok) << command << ": " << out.error;
  return out.ok && out.images.size ? out.images[0] : Image();
}

double meanDifference(const Image &a, const Image &b) {
  if (a.size() != b.size() || !a.size()) return 1e9;
  double sum = 0;
  for (std::size_t k = 0; k < a.size(); ++k) sum += std::fabs(a.data[k] - b.data[k]);
  return sum / a.size();
}

TEST(DrawnFilters, OpacityZeroLeavesTheLayerAndTheDefaultsChangeIt) {
  int checked = 0;
  for (const FilterRecord *record : drawingFilters()) {
    if (!hasParameter(*record, "Opacity")) continue;
    SCOPED_TRACE(record->plainName.toStdString());
    for (int channels : {1, 4}) {
      const Image layer = photo(40, 30, channels);
      const Image none = runFilter(record->command.toStdString() + " " + argumentsWith(*record, {{"Opacity", "0"}}),
                                   layer);
      EXPECT_EQ(values(none), values(layer)) << channels << " channels";
      const Image drawn = runFilter(record->command.toStdString() + " " + argumentsWith(*record, {}), layer);
      EXPECT_NE(values(drawn), values(layer)) << channels << " channels";
    }
    ++checked;
  }
  EXPECT_GE(checked, 14);
}

TEST(DrawnFilters, TheSeedDecidesTheRandomParts) {
  int checked = 0;
  for (const FilterRecord *record : drawingFilters()) {
    if (!hasParameter(*record, "Seed")) continue;
    SCOPED_TRACE(record->plainName.toStdString());
    const Image layer = photo(64, 48, 3);
    const std::string command = record->command.toStdString() + " ";
    // Dots of random sizes, where the default draws them all alike.
    std::map<QString, QString> seeded = {{"Seed", "7"}};
    if (hasParameter(*record, "Size Variation")) seeded["Size Variation"] = "50";
    const Image first = runFilter(command + argumentsWith(*record, seeded), layer);
    const Image again = runFilter(command + argumentsWith(*record, seeded), layer);
    seeded["Seed"] = "8";
    const Image other = runFilter(command + argumentsWith(*record, seeded), layer);
    EXPECT_EQ(values(first), values(again));
    EXPECT_NE(values(first), values(other));
    ++checked;
  }
  EXPECT_GE(checked, 5);
}

// A pattern over a gray layer is the luminance of the pattern over the same
// layer in colour (gray R = G = B), alpha kept.
TEST(DrawnFilters, PatternsOnGrayLayersAreTheLuminanceOfTheColourResult) {
  for (const FilterRecord &record : catalog()) {
    if (record.plainPath != QStringList({"Patterns"})) continue;
    SCOPED_TRACE(record.plainName.toStdString());
    const Image gray = makeImage(40, 30, 2, "c==1?99:(x*7+y*3)%256");
    const Image colour = makeImage(40, 30, 4, "c==3?99:(x*7+y*3)%256");
    const std::string command = record.command.toStdString() + " " + argumentsWith(record, {});
    const Image g = runFilter(command, gray), rgb = runFilter(command, colour);
    ASSERT_EQ(g.spectrum, 2u);
    ASSERT_EQ(rgb.spectrum, 4u);
    for (int y = 0; y < 30; y += 3)
      for (int x = 0; x < 40; x += 3) {
        const float lum = 0.299f * at(rgb, x, y, 0) + 0.587f * at(rgb, x, y, 1) + 0.114f * at(rgb, x, y, 2);
        ASSERT_NEAR(at(g, x, y, 0), lum, 0.05) << x << "," << y;
        ASSERT_EQ(at(g, x, y, 1), 99);
      }
  }
}

// The filters that preview the whole layer draw, on the layer reduced by
// half (by the window's nearest-pixel reduction) for a preview at zoom 0.5,
// what the full result shows reduced the same way: the same places and
// sizes. The patterns, which do not depend on the layer, draw it exactly.
TEST(DrawnFilters, AReducedPreviewShowsTheFullResultReduced) {
  int checked = 0;
  for (const FilterRecord *record : drawingFilters()) {
    if (record->previewFactor != 1) continue;
    SCOPED_TRACE(record->plainName.toStdString());
    const Image layer = photo(200, 150, 3);
    const std::string arguments = argumentsWith(*record, {});
    const Outcome full = run(record->command.toStdString() + " " + arguments + " r 50%,50%,1,100%,1", oneLayer(layer));
    const Outcome preview = run("r 50%,50%,1,100%,1 _preview_zoom=0.5 " + record->previewCommand.toStdString() + " " +
                                    arguments,
                                oneLayer(layer));
    ASSERT_TRUE(full.ok) << full.error;
    ASSERT_TRUE(preview.ok) << preview.error;
    ASSERT_EQ(full.images.size, preview.images.size);
    const bool pattern = record->plainPath == QStringList({"Patterns"}) && record->plainName != "Confetti";
    EXPECT_LT(meanDifference(full.images[0], preview.images[0]), pattern ? 1e-3 : 12);
    ++checked;
  }
  EXPECT_GE(checked, 14);
}

struct PixelCase {
  const char *what;
  std::string command;
  int w, h;
  // The expected colour of pixel (x, y) on a layer of value 100.
  std::vector<float> (*expected)(int x, int y);
};

// Cells of 4 pixels from the layer's centre (8, 6): colour 1 where the sum
// of the cell indices is even.
std::vector<float> checker(int x, int y) {
  const int cx = int(std::floor((x + 0.5 - 8) / 4)), cy = int(std::floor((y + 0.5 - 6) / 4));
  return (cx + cy) % 2 == 0 ? std::vector<float>{200, 100, 0} : std::vector<float>{0, 0, 255};
}

// Straight bands of 3 and 5 pixels from the centre column: colour 1 where
// (x + 0.5 - 8) mod 8 is below 3.
std::vector<float> stripes(int x, int) {
  const double q = std::fmod(x + 0.5 - 8 + 80, 8.0);
  return q < 3 ? std::vector<float>{10, 20, 30} : std::vector<float>{240, 230, 220};
}

// Lines 2 pixels wide on the borders of 8 x 8 cells from the centre (8, 8):
// the columns and rows 7, 8 and the half-lines 0 and 15 at the borders.
std::vector<float> gridLines(int x, int y) {
  auto onLine = [](int v) { return v == 0 || v == 7 || v == 8 || v == 15; };
  return onLine(x) || onLine(y) ? std::vector<float>{0, 0, 0} : std::vector<float>{100, 100, 100};
}

// Half opacity over 100: halfway to the colour.
std::vector<float> halfChecker(int x, int y) {
  std::vector<float> c = checker(x, y);
  for (float &v : c) v = (v + 100) / 2;
  return c;
}

TEST(Patterns, PixelsOfTheirGeometry) {
  const PixelCase cases[] = {
    {"checkerboard", "fx_checkerboard 4,0,200,100,0,255,0,0,255,255,100", 16, 12, checker},
    {"checkerboard at half opacity", "fx_checkerboard 4,0,200,100,0,255,0,0,255,255,50", 16, 12, halfChecker},
    {"straight stripes", "fx_stripes 0,3,5,0,10,80,0,10,20,30,255,240,230,220,255,100", 16, 6, stripes},
    {"square grid", "fx_grid 0,8,8,2,0,0,0,0,255,255,255,255,0,100", 16, 16, gridLines},
  };
  for (const PixelCase &c : cases) {
    SCOPED_TRACE(c.what);
    const Image out = runFilter(c.command, makeImage(c.w, c.h, 3, "100"));
    ASSERT_EQ(out.width, unsigned(c.w));
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const std::vector<float> want = c.expected(x, y);
        for (int k = 0; k < 3; ++k) ASSERT_NEAR(at(out, x, y, k), want[k], 1e-3) << x << "," << y << " channel " << k;
      }
  }
}

// Tilings checked at single pixels, worked out from the tiling's layout
// around the layer's centre (X - W/2 = U, Y - H/2 = V for a pixel's centre
// X, Y). Herringbone bricks 40 x 20, joints 4 wide: the horizontal brick of
// the first row spans U 0..40, the one of the next row starts 20 further
// right, and the cell after the first brick is the side of an upright one.
// Argyle diamonds 20 x 30: the diamond right of the centre has the first
// colour, the one below it the second. Tumbling blocks of 40: the centre is
// a cube's corner with its top face above, the left face below left and
// the right face below right.
TEST(Patterns, PixelsOfTiles) {
  struct Probe {
    int x, y;
    std::vector<double> want;
  };
  struct Case {
    const char *what, *command;
    std::vector<Probe> probes;
  } cases[] = {
      {"herringbone",
       "fx_herringbone 40,20,0,4,200,200,200,255,200,200,200,255,0,0,0,255,100,0",
       {{50, 50, {200, 200, 200}},  // inside the first horizontal brick
        {40, 50, {0, 0, 0}},        // its left end
        {70, 50, {200, 200, 200}},  // its second half
        {79, 50, {0, 0, 0}},        // its right end
        {81, 50, {0, 0, 0}},        // the left side of the upright brick after it
        {60, 70, {0, 0, 0}},        // the next row's brick begins at U = 20
        {59, 70, {0, 0, 0}},        // the upright brick's side before it
        {70, 70, {200, 200, 200}}}},
      {"argyle", "fx_argyle 20,30,0,0,10,20,30,255,90,80,70,255,0,0,0,255,100",
       {{50, 40, {10, 20, 30}}, {40, 55, {90, 80, 70}}}},
      {"tumbling blocks", "fx_tumbling_blocks 40,0,0,200,200,200,255,120,120,120,255,40,40,40,255,0,0,0,255,100",
       {{40, 32, {200, 200, 200}}, {33, 44, {120, 120, 120}}, {47, 44, {40, 40, 40}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Image out = runFilter(c.command, makeImage(80, 80, 3, "100"));
    ASSERT_EQ(out.width, 80u);
    for (const Probe &p : c.probes)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(at(out, p.x, p.y, k), p.want[k], 0.5) << p.x << "," << p.y;
  }
}

// A colour's own transparency weighs it: alpha 51 of 255 over 100 moves a
// fifth of the way to the colour.
TEST(Patterns, AColourWithTransparencyLetsTheLayerShow) {
  const Image out = runFilter("fx_checkerboard 4,0,250,250,250,51,0,0,0,0,100", makeImage(16, 12, 3, "100"));
  EXPECT_NEAR(at(out, 0, 0, 0), 100 + (250 - 100) * 0.2, 1e-3);
  EXPECT_NEAR(at(out, 4, 0, 0), 100, 1e-3); // colour 2 is fully transparent
}

// The maze's cells hold which of their sides are open: a perfect maze has
// one opening fewer than cells and joins every cell to every other.
TEST(Patterns, MazesAreConnectedWithoutLoops) {
  for (int seed : {0, 1, 99}) {
    SCOPED_TRACE(seed);
    const int nx = 9, ny = 7;
    const Outcome out = run("_pat_maze " + std::to_string(nx) + "," + std::to_string(ny) + "," + std::to_string(seed));
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.images.size, 1u);
    const Image &maze = out.images[0];
    ASSERT_EQ(maze.width, unsigned(nx));
    ASSERT_EQ(maze.height, unsigned(ny));
    int openings = 0;
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x) {
        const int v = int(at(maze, x, y, 0));
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 3);
        if (v & 1) {
          ASSERT_LT(x, nx - 1) << "an opening out of the right side";
        }
        if (v & 2) {
          ASSERT_LT(y, ny - 1) << "an opening out of the bottom";
        }
        openings += (v & 1) + (v >> 1);
      }
    EXPECT_EQ(openings, nx * ny - 1);
    std::vector<bool> seen(nx * ny, false);
    std::queue<int> todo;
    todo.push(0);
    seen[0] = true;
    int reached = 0;
    while (!todo.empty()) {
      const int k = todo.front(), x = k % nx, y = k / nx;
      todo.pop();
      ++reached;
      auto visit = [&](int to) {
        if (!seen[to]) seen[to] = true, todo.push(to);
      };
      if (int(at(maze, x, y, 0)) & 1) visit(k + 1);
      if (int(at(maze, x, y, 0)) & 2) visit(k + nx);
      if (x > 0 && (int(at(maze, x - 1, y, 0)) & 1)) visit(k - 1);
      if (y > 0 && (int(at(maze, x, y - 1, 0)) & 2)) visit(k - nx);
    }
    EXPECT_EQ(reached, nx * ny);
  }
}

} // namespace

} // namespace patterns_test
