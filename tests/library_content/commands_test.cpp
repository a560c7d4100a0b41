// The commands that the plug-in runs by name: the preview grid, the error
// picture, the listing of update sources, and the optical-flow file format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include <QTemporaryDir>

#include "LibraryTestUtil.h"
#include "tests/common/vamo_run_tool.h"

namespace commands_test {

namespace {

using namespace LibraryTest;

struct Placed {
  int w, h;
  float value;
  int x0, y0; // where the grid holds it, worked out by hand
};

struct GridCase {
  const char *what;
  int channels;
  std::vector<Placed> images;
  int gridWidth, gridHeight;
};

TEST(GuiPreview, LaysTheImagesOutInAGrid) {
  const GridCase cases[] = {
    // one image: unchanged
    {"one", 2, {{3, 2, 5, 0, 0}}, 3, 2},
    // 2 images: 2 columns, 1 row, cells 3x2; the 2x1 image centred at (0,0)
    {"two", 2, {{2, 1, 1, 0, 0}, {3, 2, 2, 3, 0}}, 6, 2},
    // 3 images: 2 columns, 2 rows
    {"three", 2, {{2, 1, 1, 0, 0}, {3, 2, 2, 3, 0}, {1, 1, 3, 1, 2}}, 6, 4},
    // 5 images: 3 columns, 2 rows, the last cell empty
    {"five", 4, {{1, 1, 1, 0, 0}, {1, 1, 2, 1, 0}, {1, 1, 3, 2, 0}, {1, 1, 4, 0, 1}, {1, 1, 5, 1, 1}}, 3, 2},
    // mixed sizes: cells 4x3, the 1x1 image at (4 + 3/2, 2/2)
    {"mixed", 4, {{4, 3, 7, 0, 0}, {1, 1, 9, 5, 1}}, 8, 3},
    // cells 5x5: a 2x3 image at (5 + 3/2, 2/2) = (6, 1)
    {"halving", 2, {{5, 5, 1, 0, 0}, {2, 3, 2, 6, 1}}, 10, 5},
  };
  for (const GridCase &c : cases) {
    SCOPED_TRACE(c.what);
    ImageList input(c.images.size());
    for (std::size_t k = 0; k < c.images.size(); ++k)
      input[k] = makeImage(c.images[k].w, c.images[k].h, c.channels,
                           std::to_string(c.images[k].value) + "+c*10");
    const Outcome out = run("gui_preview", input);
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.images.size, 1u);
    const Image &grid = out.images[0];
    ASSERT_EQ(int(grid.width), c.gridWidth);
    ASSERT_EQ(int(grid.height), c.gridHeight);
    ASSERT_EQ(int(grid.spectrum), c.channels);
    for (int ch = 0; ch < c.channels; ++ch)
      for (int y = 0; y < c.gridHeight; ++y)
        for (int x = 0; x < c.gridWidth; ++x) {
          float expected = 0;
          for (const Placed &p : c.images)
            if (x >= p.x0 && x < p.x0 + p.w && y >= p.y0 && y < p.y0 + p.h) expected = p.value + ch * 10;
          ASSERT_EQ(at(grid, x, y, ch), expected) << x << "," << y << "," << ch;
        }
  }
}

// Rows of the picture whose pixels hold the text's green, grouped into bands
// (lines of text); and the columns that the text reaches.
struct TextBands {
  int bands = 0;
  int left = 1 << 30, right = -1;
};
TextBands textBands(const Image &picture) {
  TextBands t;
  bool previous = false;
  for (int y = 0; y < int(picture.height); ++y) {
    bool any = false;
    for (int x = 0; x < int(picture.width); ++x)
      if (at(picture, x, y, 1) > at(picture, x, y, 0) + 60) {
        any = true;
        t.left = std::min(t.left, x);
        t.right = std::max(t.right, x);
      }
    if (any && !previous) ++t.bands;
    previous = any;
  }
  return t;
}

TEST(GuiErrorPreview, DrawsTheMessageOverTheDarkenedOriginal) {
  const std::string sized = "_preview_width=160 _preview_height=90 ";
  struct Case {
    const char *what;
    std::string variables;
    ImageList original;
    const char *message;
    int width, height;
  };
  ImageList empty(1);
  ImageList white(1);
  white[0] = makeImage(40, 30, 3, "255");
  ImageList clear(1);
  clear[0] = makeImage(40, 30, 4, "c==3?0:255");
  const Case cases[] = {
    {"original and size", sized, white, "Failed", 160, 90},
    {"empty original", sized, empty, "Failed", 160, 90},
    {"no image at all", sized, ImageList(), "Failed", 160, 90},
    {"without the variables: the original's size", "", white, "Failed", 40, 30},
    {"transparent original", sized, clear, "Failed", 160, 90},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome out = run(c.variables + "gui_error_preview \"" + c.message + "\"", c.original);
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.images.size, 1u);
    const Image &picture = out.images[0];
    ASSERT_EQ(int(picture.width), c.width);
    ASSERT_EQ(int(picture.height), c.height);
    ASSERT_EQ(picture.spectrum, 4u);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) ASSERT_EQ(at(picture, x, y, 3), 255) << x << "," << y;
    // The ground in the corner: dark grey, unless the original covers it.
    const bool covered = c.width == 40;
    for (int ch = 0; ch < 3; ++ch) {
      if (covered) {
        EXPECT_GT(at(picture, 0, 0, ch), 40);
        EXPECT_LT(at(picture, 0, 0, ch), 160); // darkened white
      } else {
        EXPECT_EQ(at(picture, 0, 0, ch), 40);
      }
    }
    if (c.original.size && c.original[0].width && !covered) {
      // 40x30 fitted into 160x90: 120x90 from column 20; its left edge.
      const float inside = at(picture, 21, 2, 0), outside = at(picture, 18, 2, 0);
      EXPECT_EQ(outside, 40);
      if (c.original[0].spectrum == 4) {
        EXPECT_EQ(inside, 40); // transparent shows the ground
      } else {
        EXPECT_GT(inside, 60);
      }
    }
    EXPECT_EQ(textBands(picture).bands, 1);
  }
}

TEST(GuiErrorPreview, BreaksLongMessagesAtSpaces) {
  const std::string message = "This preview failed because the filter met an error on its way through the layer";
  struct Case {
    int width;
    bool several;
  };
  for (const Case &c : {Case{2000, false}, Case{200, true}, Case{120, true}}) {
    SCOPED_TRACE(c.width);
    const Outcome out = run("_preview_width=" + std::to_string(c.width) + " _preview_height=300 gui_error_preview \"" +
                        message + "\"");
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.images.size, 1u);
    const TextBands t = textBands(out.images[0]);
    if (c.several) {
      EXPECT_GE(t.bands, 3);
    } else {
      EXPECT_EQ(t.bands, 1);
    }
    EXPECT_GE(t.left, 0);
    EXPECT_LT(t.right, c.width);
  }
  // Line feeds end lines; commas, quotes and braces are drawn, not read.
  const Outcome lines = run("_preview_width=600 _preview_height=200 gui_error_preview \"one,\n'two' {2}\n\\\"three\\\"\"");
  ASSERT_TRUE(lines.ok) << lines.error;
  EXPECT_EQ(textBands(lines.images[0]).bands, 3);
}

// The message as the filter window writes it into the command line: one
// double-quoted argument, with a backslash before the characters that would
// end it or be read as substitutions.
std::string quotedMessage(const std::string &text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\' || c == '$' || c == '{' || c == '}') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// The columns that a text drawn alone at height fh reaches with values above
// 60 (the error picture's test for the text's green above): its width.
int drawnWidth(const std::string &text, int fh) {
  const Outcome drawn = run("i " + std::to_string(40 * fh) + "," + std::to_string(2 * fh) + " t " +
                            quotedMessage(text) + ",0,0," + std::to_string(fh) + ",1,255");
  EXPECT_TRUE(drawn.ok) << drawn.error;
  if (!drawn.ok || drawn.images.size != 1) return -1;
  const Image &image = drawn.images[0];
  int left = int(image.width), right = -1;
  for (int y = 0; y < int(image.height); ++y)
    for (int x = 0; x < int(image.width); ++x)
      if (at(image, x, y, 0) > 60) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return right < 0 ? 0 : right - left + 1;
}

// Parentheses, commas, quotes, dollars, braces and brackets are drawn as
// they are: the picture's one line of text is as wide as the message drawn
// alone (a message cut or split would be narrower or fail).
TEST(GuiErrorPreview, DrawsEveryCharacterOfTheMessage) {
  const char *messages[] = {
    "value (x", "a) b ( c", "x,y (1,2) ,", "say \"hi\" \"", "it's 'quoted", "$HOME ${x} $1 $",
    "{1+1} }{ {", "[0] [-1] [", "( ) , \" ' $ { } [ ] all",
  };
  for (const char *message : messages) {
    SCOPED_TRACE(message);
    // 600 x 200: text height 20, one line for each message.
    const Outcome out = run("_preview_width=600 _preview_height=200 gui_error_preview " + quotedMessage(message));
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.images.size, 1u);
    const TextBands t = textBands(out.images[0]);
    EXPECT_EQ(t.bands, 1);
    EXPECT_EQ(t.right - t.left + 1, drawnWidth(message, 20));
  }
}

// Runs the listing of update sources through vamo-run with the
// configuration under `home`; each source's text, a mark '*' for a last
// value of 1.
std::vector<std::string> listSources(const std::string &home) {
  setenv("VAMO_PATH", home.c_str(), 1);
  const vamo_test::run_result r =
      vamo_test::run_vamo_tool("gui_filter_sources 0 list=\"\" repeat $! list=$list{$>,t}\";\" done u $list", "", "", 60);
  unsetenv("VAMO_PATH");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> sources;
  std::string status = r.status();
  for (std::size_t start = 0, end; (end = status.find(';', start)) != std::string::npos; start = end + 1) {
    std::string s = status.substr(start, end - start);
    if (!s.empty() && s.back() == '\x01') s.back() = '*';
    sources.push_back(s);
  }
  return sources;
}

void writeFile(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

TEST(GuiFilterSources, ListsTheSourcesAndLetsAnUpdateFileAnswer) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const std::string rc = home.path().toStdString() + "/vamo/";
  const std::string update = rc + "update" + std::to_string(298) + ".vamo";
  const std::string user = home.path().toStdString() + "/.vamo";
  ASSERT_EQ(system(("mkdir -p '" + rc + "'").c_str()), 0);

  EXPECT_EQ(listSources(home.path().toStdString()), std::vector<std::string>({update + "*"}));

  writeFile(user, "#@vamo\n_gui_filter_sources :\n  ('/extra/one.vamo') skip \"$*\"\n");
  EXPECT_EQ(listSources(home.path().toStdString()),
            std::vector<std::string>({update + "*", "/extra/one.vamo", user}));

  // An update file with a listing of its own answers instead.
  writeFile(update, "#@vamo\ngui_filter_sources :\n  ('/from/update.vamo') (1) a x\n");
  EXPECT_EQ(listSources(home.path().toStdString()), std::vector<std::string>({"/from/update.vamo*"}));

  // An update file that is a copy of this library lists as the library does.
  std::ifstream library(VAMO_LIBRARY_FILE, std::ios::binary);
  writeFile(update, std::string(std::istreambuf_iterator<char>(library), {}));
  EXPECT_EQ(listSources(home.path().toStdString()),
            std::vector<std::string>({update + "*", "/extra/one.vamo", user}));

  // An update file that does not load leaves the library's own listing.
  writeFile(update, "#@vamo\nbroken : {\n");
  EXPECT_EQ(listSources(home.path().toStdString()),
            std::vector<std::string>({update + "*", "/extra/one.vamo", user}));
}

// The bytes of a .flo file, put together here.
std::string floBytes(int w, int h, const std::vector<float> &pairs) {
  std::string bytes;
  auto put = [&bytes](const void *p) { bytes.append(static_cast<const char *>(p), 4); };
  const float tag = 202021.25f;
  const int32_t width = w, height = h;
  put(&tag);
  put(&width);
  put(&height);
  for (float v : pairs) put(&v);
  return bytes;
}

TEST(FloFiles, RoundTripAndRefuseOtherFiles) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = folder.path().toStdString() + "/flow.flo";
  // u = x + 0.5, v = -y - 0.25 on 3x2: pairs row by row.
  const std::vector<float> pairs = {0.5f, -0.25f, 1.5f, -0.25f, 2.5f, -0.25f,
                                    0.5f, -1.25f, 1.5f, -1.25f, 2.5f, -1.25f};
  const Outcome written = run("i 3,2,1,2,\"c==0?x+0.5:-y-0.25\" o \"" + path + "\"");
  ASSERT_TRUE(written.ok) << written.error;
  EXPECT_EQ(vamo_test::read_file(path), floBytes(3, 2, pairs));

  const std::string other = folder.path().toStdString() + "/other.flo";
  writeFile(other, floBytes(2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  const Outcome read = run("i \"" + other + "\"");
  ASSERT_TRUE(read.ok) << read.error;
  ASSERT_EQ(read.images.size, 1u);
  const Image &flow = read.images[0];
  ASSERT_EQ(flow.width, 2u);
  ASSERT_EQ(flow.height, 3u);
  ASSERT_EQ(flow.depth, 1u);
  ASSERT_EQ(flow.spectrum, 2u);
  EXPECT_EQ(at(flow, 1, 0, 0), 3);
  EXPECT_EQ(at(flow, 1, 0, 1), 4);
  EXPECT_EQ(at(flow, 0, 2, 0), 9);
  EXPECT_EQ(at(flow, 1, 2, 1), 12);
  EXPECT_EQ(read.names[0], other);

  struct Bad {
    const char *what;
    std::string bytes;
    const char *error;
  };
  const Bad bad[] = {
    {"wrong tag", "XXXX" + floBytes(1, 1, {1, 2}).substr(4), "is not a .flo file (wrong tag)."},
    {"invalid size", floBytes(0, 5, {}), "is not a .flo file (invalid size 0 by 5)."},
    {"truncated", floBytes(4, 4, {1, 2, 3}), "has 24 bytes, not the 140 of a 4 by 4 flow."},
  };
  for (const Bad &b : bad) {
    SCOPED_TRACE(b.what);
    const std::string file = folder.path().toStdString() + "/bad.flo";
    writeFile(file, b.bytes);
    const Outcome r = run("i \"" + file + "\"");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(b.error), std::string::npos) << r.error;
    if (*b.error) {
      EXPECT_NE(r.error.find(file), std::string::npos) << r.error;
    }
  }
  const Outcome two = run("i 2,2,1,2 i 2,2,1,2 o \"" + path + "\"");
  EXPECT_FALSE(two.ok);
  const Outcome threeChannels = run("i 2,2,1,3 o \"" + path + "\"");
  EXPECT_FALSE(threeChannels.ok);
}

} // namespace

} // namespace commands_test
