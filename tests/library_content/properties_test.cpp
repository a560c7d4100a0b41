// One exact property per filter, and filters whose pixels are checked
// against values computed here independently of the library.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include <QTemporaryDir>

#include "LibraryTestUtil.h"

namespace properties_test {

namespace {

using namespace LibraryTest;

// Flattens an image into its samples in storage order, one whole channel after another, so that ==
// is an exact comparison of every sample. The dimensions are not part of the result: two images of
// different shape with the same run of samples compare equal, so shape has to be checked apart
// where it matters.
std::vector<float> values(const Image &image) { return std::vector<float>(image.data, image.data + image.size()); }

// Colours are wrapped into 0..255, and alpha is 30 + 20*y, at most 110 in five rows, so every
// sample is a whole number that fits a byte. The fill varies along x, y and c, so a flip or a
// channel swap changes the values.
const char rgbaFill[] = "c==3?30+20*y:(17*x+31*y+53*c)%256";

// One row of the table: the input is built only when its row runs, all of the commands run as a
// single pipeline, and the check gets both the input and the outcome. A check may index image 0
// freely, since it is called only after the run succeeded with at least one image.
struct Property {
  const char *what;
  std::function<ImageList()> input;
  std::string commands;
  std::function<void(const ImageList &in, const Outcome &out)> check;
};

TEST(LibraryFilterProperties, HoldExactly) {
  const Property properties[] = {
    {"invert twice is the identity", [] { return oneLayer(makeImage(7, 5, 4, rgbaFill)); },
     "fx_invert 0 fx_invert 0",
     [](const ImageList &in, const Outcome &out) { EXPECT_EQ(values(out.images[0]), values(in[0])); }},
    {"mirror twice is the identity, on every axis choice", [] { return oneLayer(makeImage(7, 5, 4, rgbaFill)); },
     "fx_mirror 0 fx_mirror 0 fx_mirror 1 fx_mirror 1 fx_mirror 2 fx_mirror 2",
     [](const ImageList &in, const Outcome &out) { EXPECT_EQ(values(out.images[0]), values(in[0])); }},
    {"threshold leaves only 0 and 255 in the colour channels and keeps alpha",
     [] { return oneLayer(makeImage(7, 5, 4, rgbaFill)); }, "fx_threshold 100,1",
     [](const ImageList &in, const Outcome &out) {
       for (int y = 0; y < 5; ++y)
         for (int x = 0; x < 7; ++x) {
           // The level itself counts as bright: with 100, a sample of 100 becomes 255. At pixel
           // (0, 0) the colours 0, 53 and 106 become 0, 0 and 255.
           for (int c = 0; c < 3; ++c) EXPECT_EQ(at(out.images[0], x, y, c), at(in[0], x, y, c) >= 100 ? 255 : 0);
           EXPECT_EQ(at(out.images[0], x, y, 3), at(in[0], x, y, 3));
         }
     }},
    {"posterize 2 leaves two values per channel", [] { return oneLayer(makeImage(16, 16, 3, "x*16+y")); },
     "fx_posterize 2,255",
     [](const ImageList &, const Outcome &out) {
       // Comparing sets demands that both 0 and 255 occur and that nothing else does. The input
       // x*16+y takes each value from 0 to 255 once per channel, so both ends are reached.
       const std::vector<float> v = values(out.images[0]);
       EXPECT_EQ(std::set<float>(v.begin(), v.end()), std::set<float>({0, 255}));
     }},
    {"split channels gives the channels, named", [] { return oneLayer(makeImage(7, 5, 4, rgbaFill)); },
     "fx_split_channels 2",
     [](const ImageList &in, const Outcome &out) {
       // The count must be asserted before the loop indexes four images. A failing ASSERT leaves
       // only this lambda, so the remaining properties still run.
       ASSERT_EQ(out.images.size, 4u);
       const char *names[] = {"name(Red)", "name(Green)", "name(Blue)", "name(Alpha)"};
       for (int c = 0; c < 4; ++c) {
         ASSERT_EQ(out.images[c].spectrum, 1u);
         for (int y = 0; y < 5; ++y)
           for (int x = 0; x < 7; ++x) EXPECT_EQ(at(out.images[c], x, y, 0), at(in[0], x, y, c));
         EXPECT_EQ(out.names[c], names[c]);
       }
     }},
    {"split channels keeps the alpha with each channel", [] { return oneLayer(makeImage(7, 5, 4, rgbaFill)); },
     "fx_split_channels 1",
     [](const ImageList &in, const Outcome &out) {
       ASSERT_EQ(out.images.size, 3u);
       for (int c = 0; c < 3; ++c) {
         ASSERT_EQ(out.images[c].spectrum, 2u);
         // One pixel is enough because its samples all differ: at (3, 4) the colours are 175, 228
         // and 25 and the alpha is 110, so a wrong channel or a lost alpha shows.
         EXPECT_EQ(at(out.images[c], 3, 4, 0), at(in[0], 3, 4, c));
         EXPECT_EQ(at(out.images[c], 3, 4, 1), at(in[0], 3, 4, 3));
       }
     }},
    {"auto levels stretches the colour values to 0..255 and reports the levels",
     [] { return oneLayer(makeImage(6, 4, 2, "c==1?200:40+10*x+5*y")); }, "fx_auto_levels 0,255,1",
     [](const ImageList &, const Outcome &out) {
       // gray values 40 .. 105
       EXPECT_EQ(out.status, "\x18" "40\x19\x18" "105\x19\x18" "1\x19");
       // The darkest gray, 40 at (0, 0), maps to 0 and the brightest, 40 + 50 + 15 = 105 at (5,
       // 3), to 255. The gray 50 at (1, 0) lies 10 above the minimum in a range of 65, giving
       // about 39.23. The alpha of 200 must neither widen that range nor be stretched.
       EXPECT_FLOAT_EQ(at(out.images[0], 0, 0, 0), 0);
       EXPECT_FLOAT_EQ(at(out.images[0], 5, 3, 0), 255);
       EXPECT_NEAR(at(out.images[0], 1, 0, 0), 10 * 255.0f / 65, 1e-3);
       EXPECT_FLOAT_EQ(at(out.images[0], 2, 2, 1), 200);
     }},
    {"unsharp mask with amount 0 is the identity", [] { return oneLayer(makeImage(9, 7, 3, "(x*x+3*y+c*40)%256")); },
     "fx_unsharp_mask 2,0,0",
     [](const ImageList &in, const Outcome &out) { EXPECT_EQ(values(out.images[0]), values(in[0])); }},
    {"box blur and gaussian blur keep a constant image", [] { return oneLayer(makeImage(9, 7, 4, "c==3?99:77")); },
     "fx_box_blur 5,2 fx_gaussian_blur 3,1 fx_median 3,0 fx_bilateral 5,25",
     [](const ImageList &, const Outcome &out) {
       // Alpha holds a different constant from the colours, so mixing between channels would move
       // the result off 99 or 77. The tolerance allows for rounding in the averaging filters.
       for (int c = 0; c < 4; ++c) EXPECT_NEAR(at(out.images[0], 4, 3, c), c == 3 ? 99 : 77, 1e-3);
     }},
  };
  for (const Property &p : properties) {
    SCOPED_TRACE(p.what);
    const ImageList in = p.input();
    ASSERT_EQ(in.size, 1u);
    const Outcome out = run(p.commands, in);
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_GE(out.images.size, 1u);
    p.check(in, out);
  }
}

// Otsu's threshold of a list of byte values, written out here: the level L
// for which "v >= L" splits the values with the largest between-class variance.
int otsuLevel(const std::vector<int> &v) {
  // No real score is negative, so starting at -1 lets the first valid split win. If all values are
  // equal no split is valid and the level stays 0.
  double best = -1;
  int level = 0;
  for (int t = 1; t < 256; ++t) {
    double n0 = 0, n1 = 0, s0 = 0, s1 = 0;
    for (int x : v) (x < t ? (n0 += 1, s0 += x) : (n1 += 1, s1 += x));
    // A split with an empty side has no mean on that side; skipping it avoids a division by zero.
    if (!n0 || !n1) continue;
    // This is the between-class variance times the squared number of values. That factor is the
    // same for every t, so the largest score is at the same level.
    const double between = n0 * n1 * std::pow(s0 / n0 - s1 / n1, 2);
    // Only a clear improvement replaces the best, so the lowest of several equal levels is kept.
    // For 8 values of 20, 4 of 120 and 4 of 230, every t from 21 to 120 scores 64 * 155^2 =
    // 1537600, while 121 to 230 score about 1498133; the result is 21.
    if (between > best + 1e-9) best = between, level = t;
  }
  return level;
}

TEST(LibraryFilterProperties, AutoThresholdReportsTheLevelItUsed) {
  // Three populations: 8 pixels of 20, 4 of 120 and 4 of 230.
  const Image image = makeImage(4, 4, 1, "y<2?20:y==2?120:230");
  std::vector<int> v(8, 20);
  v.insert(v.end(), 4, 120);
  v.insert(v.end(), 4, 230);
  const int level = otsuLevel(v);
  ASSERT_GT(level, 20);
  const Outcome out = run("fx_auto_threshold 128,1", oneLayer(image));
  ASSERT_TRUE(out.ok) << out.error;
  // The literals are split after \x18 because a hex escape takes in every hex digit that follows
  // it; written together, the digits of the number would become part of the escape.
  EXPECT_EQ(out.status, "\x18" + std::to_string(level) + "\x19\x18" "1\x19");
  for (int y = 0; y < 4; ++y) EXPECT_EQ(at(out.images[0], 0, y, 0), (y < 2 ? 20 : y == 2 ? 120 : 230) >= level ? 255 : 0);
  // Without the automatic level the given one is used and reported.
  const Outcome manual = run("fx_auto_threshold 200,0", oneLayer(image));
  ASSERT_TRUE(manual.ok) << manual.error;
  EXPECT_EQ(manual.status, "\x18" "200\x19\x18" "0\x19");
  EXPECT_EQ(at(manual.images[0], 0, 3, 0), 255);
  // This pixel of 120 tells the two modes apart: the automatic level of 21 would make it 255, the
  // given level of 200 makes it 0.
  EXPECT_EQ(at(manual.images[0], 0, 2, 0), 0);
}

TEST(LibraryFilterProperties, ExportWritesFilesThatReadBackEqual) {
  // The folder and its files are deleted when this object is destroyed, so it must live until the
  // last file has been read back.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = folder.path().toStdString();
  // The layers differ in size and channel count, so exchanged files would be noticed. Their
  // samples are whole numbers no larger than a byte, which lets 8-bit files return them exactly.
  ImageList layers(2);
  layers[0] = makeImage(5, 4, 4, rgbaFill);
  layers[1] = makeImage(3, 6, 1, "x*40+y");
  for (const char *format : {"0", "1"}) {
    SCOPED_TRACE(format);
    const std::string extension = format[0] == '0' ? ".png" : ".pnm";
    const Outcome out = run("fx_export_layers \"" + path + "\",\"my layer\"," + format, layers);
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.images.size, 2u);
    for (int k = 0; k < 2; ++k) {
      // File names end in the layer's index counted from 0, as in "my layer_0.png". The quotes
      // keep the space in the name within one argument.
      const Outcome back = run("i \"" + path + "/my layer_" + std::to_string(k) + extension + "\"");
      ASSERT_TRUE(back.ok) << back.error;
      ASSERT_EQ(back.images.size, 1u);
      // PNM holds no alpha: its file has the colour channels.
      const unsigned int channels = format[0] == '1' && layers[k].spectrum == 4 ? 3 : layers[k].spectrum;
      ASSERT_EQ(back.images[0].spectrum, channels);
      const std::vector<float> all = values(layers[k]);
      // Channels are stored one after another with alpha last, so dropping alpha leaves a prefix.
      // For the 5 x 4 RGBA layer a PNM file returns the first 60 of 80 samples; in the other cases
      // the prefix is the whole layer.
      EXPECT_EQ(values(back.images[0]), std::vector<float>(all.begin(), all.begin() + back.images[0].size()));
    }
  }
  // Without a folder nothing is written and the layers stay.
  const Outcome none = run("fx_export_layers \"\",\"x\",0", layers);
  ASSERT_TRUE(none.ok) << none.error;
  EXPECT_EQ(values(none.images[0]), values(layers[0]));
}

// Pixels computed here from the filters' formulas.
TEST(LibraryFilterPixels, MatchIndependentValues) {
  // The length of the expected list also states how many channels the result must have, so a
  // filter that drops or adds a channel fails even if the listed values agree.
  struct Case {
    const char *what;
    Image input;
    std::string commands;
    int x, y;
    std::vector<float> expected; // all channels of pixel (x, y)
  };
  // These are the channels of the fill 30*(c+1). The luminance is then 8.97 + 35.22 + 10.26 =
  // 54.45, and the sepia sums, about 74.94, 66.75 and 51.99, stay below 255, so no clipping
  // enters.
  const float r = 30, g = 60, b = 90;
  // The derivative filters are read at inner pixels, where both neighbours exist and border
  // handling plays no part. Their amounts scale the result: the gradient is 2 * 3 = 6, and the
  // signed Laplacian is 128 + 10 * 2 = 148.
  const Case cases[] = {
    {"luminance grayscale", makeImage(2, 2, 3, "30*(c+1)"), "fx_grayscale 0", 1, 1,
     std::vector<float>(3, 0.299f * r + 0.587f * g + 0.114f * b)},
    {"average grayscale", makeImage(2, 2, 4, "c==3?7:30*(c+1)"), "fx_grayscale 1", 0, 1, {60, 60, 60, 7}},
    {"lightness grayscale", makeImage(2, 2, 3, "30*(c+1)"), "fx_grayscale 2", 0, 0, {60, 60, 60}},
    {"full sepia", makeImage(2, 2, 3, "30*(c+1)"), "fx_sepia 1", 0, 0,
     {0.393f * r + 0.769f * g + 0.189f * b, 0.349f * r + 0.686f * g + 0.168f * b,
      0.272f * r + 0.534f * g + 0.131f * b}},
    {"two-colour map of black and white ends", makeImage(2, 1, 3, "x*255"), "fx_two_color_map 10,20,30,200,150,100",
     1, 0, {200, 150, 100}},
    // A ramp of slope 3: central differences give 3 inside.
    {"gradient magnitude of a ramp", makeImage(8, 6, 1, "3*x"), "fx_gradient_magnitude 2", 4, 3, {6}},
    // f = x^2: the discrete Laplacian is (x+1)^2 - 2x^2 + (x-1)^2 = 2.
    {"signed Laplacian of a parabola", makeImage(9, 5, 1, "x*x"), "fx_laplacian 10,1", 4, 2, {148}},
    // Emboss along 0 degrees: 128 + depth * (d/dx) = 128 + 2 * 5.
    {"emboss of a ramp", makeImage(9, 5, 2, "c==1?255:5*x"), "fx_emboss 0,2", 4, 2, {138, 255}},
    // Block (4..7, 0..3) of x + 8y: mean x 5.5, mean y 1.5.
    {"pixelize block mean", makeImage(8, 8, 1, "x+8*y"), "fx_pixelize 4", 6, 2, {5.5f + 8 * 1.5f}},
    // Blocks of 3 over 5 x 4 pixels: the last block, columns 3 and 4 and
    // row 3, averages only those: mean x 3.5, y 3.
    {"pixelize partial block mean", makeImage(5, 4, 1, "x+8*y"), "fx_pixelize 3", 4, 3, {3.5f + 8 * 3}},
    {"pixelize first block of a partial row", makeImage(5, 4, 1, "x+8*y"), "fx_pixelize 3", 0, 3, {1 + 8 * 3}},
    // Periodic shift by 50% of 8 columns: pixel x comes from x - 4.
    {"periodic shift", makeImage(8, 2, 1, "x"), "fx_shift 50,0,2", 1, 0, {5}},
    {"difference with the layer below", makeImage(3, 2, 2, "c==1?250:10+x"), "+f 100 fx_difference_below 2", 2, 1,
     {2 * (100 - 12), 250}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome out = run(c.commands, oneLayer(c.input));
    ASSERT_TRUE(out.ok) << out.error;
    // Asserted before the loop, which reads as many channels as there are expected values.
    ASSERT_EQ(out.images[0].spectrum, c.expected.size());
    for (unsigned int k = 0; k < c.expected.size(); ++k)
      EXPECT_NEAR(at(out.images[0], c.x, c.y, k), c.expected[k], 1e-3) << k;
  }
}

TEST(LibraryFilterPixels, LayersBlendAndJoin) {
  ImageList layers(2);
  layers[0] = makeImage(2, 2, 4, "c==3?255:100");  // top, opaque
  layers[1] = makeImage(2, 2, 3, "200");           // bottom, no alpha
  // Both layers have equal colour channels and no variation across pixels, so one number describes
  // the whole blended result. The arguments are the mode and the opacity in percent.
  struct Case {
    std::string arguments;
    float colour;
  };
  // Multiply 100 * 200 / 255; screen 255 - 155 * 55 / 255; half opacity in
  // normal mode halfway between the two.
  const Case cases[] = {{"0,100", 100}, {"1,100", 100 * 200 / 255.0f}, {"2,100", 255 - 155 * 55 / 255.0f},
                        {"4,100", 100}, {"5,100", 100}, {"6,100", 200}, {"0,50", 150}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome out = run("fx_blend_layers " + c.arguments, layers);
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.images.size, 1u);
    // Only the top layer has alpha, yet the result must have four channels; the layer without
    // alpha counts as opaque, hence the 255 expected below.
    ASSERT_EQ(out.images[0].spectrum, 4u);
    EXPECT_NEAR(at(out.images[0], 1, 1, 0), c.colour, 1e-3);
    EXPECT_NEAR(at(out.images[0], 1, 1, 3), 255, 1e-3);
    // The name is searched, not compared whole, so other text around this part is accepted.
    EXPECT_NE(out.names[0].find("name(Blend)"), std::string::npos);
  }
  const Outcome joined = run("fx_side_by_side 0,0,3", layers);
  ASSERT_TRUE(joined.ok) << joined.error;
  ASSERT_EQ(joined.images.size, 1u);
  // Columns 0 and 1 hold the first layer, 2 to 4 the spacing, and 5 and 6 the second layer. The
  // pixels read below are therefore the last column of the second layer and the middle of the
  // spacing.
  EXPECT_EQ(joined.images[0].width, 2u + 3u + 2u);
  EXPECT_EQ(joined.images[0].spectrum, 4u);
  EXPECT_EQ(at(joined.images[0], 6, 0, 0), 200);
  EXPECT_EQ(at(joined.images[0], 3, 0, 3), 0); // the spacing is transparent
}

} // namespace

} // namespace properties_test
