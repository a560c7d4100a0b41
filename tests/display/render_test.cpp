// Images shown in display windows on private Xvfb servers of 24, 16 and 8
// bits, read back as the server holds them: the normalisation modes and
// their stored range, rescaling to the window, volumes, the colour maps and
// colour indices of 8-bit screens, and the errors of empty images.
#include "tests/display/x_test_util.h"

#include <cmath>
#include <limits>
#include <string>

namespace render_test {

using namespace kovo_library;
using display_test::message_of;
using display_test::x_driver;

namespace {

Kovo<float> row_of(const std::vector<float> &values, unsigned int channels = 1) {
  Kovo<float> img((unsigned int)values.size(), 1, 1, channels);
  for (unsigned int c = 0; c < channels; ++c)
    for (unsigned int x = 0; x < img.width; ++x) img(x, 0, 0, c) = values[x];
  return img;
}

unsigned long grey(unsigned int v) { return v << 16 | v << 8 | v; }

TEST(DisplayRender, ModeZeroValuesAndWrapping) {
  IN_DISPLAY_PROCESS(24);
  x_driver x;
  Kovo<float> colour(4, 3, 1, 3);
  for (unsigned int c = 0; c < 3; ++c) colour.get_shared_channel(c).fill((float)(10 * (c + 1)));
  KovoDisplay disp;
  disp.assign(colour, "mode 0", 0);
  EXPECT_EQ(x.wait_pixel(disp.window, 3, 2, 0x0A141E), 0x0A141Eu);
  EXPECT_EQ(disp.range_min, 0.f);
  EXPECT_EQ(disp.range_max, 0.f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  disp.display(row_of({ 256, -1, nan, 300, 12.9f }));
  // The open window keeps its size: the row is rescaled to 4 x 3.
  EXPECT_EQ(disp.width, 4u);
  EXPECT_EQ(x.wait_pixel(disp.window, 0, 2, 0), 0u);
  EXPECT_EQ(x.pixel(disp.window, 1, 0), grey(255));
  EXPECT_EQ(x.pixel(disp.window, 2, 1), grey(0));
  EXPECT_EQ(x.pixel(disp.window, 3, 0), grey(44));
}

TEST(DisplayRender, NormalisingModesAndTheStoredRange) {
  IN_DISPLAY_PROCESS(24);
  x_driver x;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  KovoDisplay disp;
  // Mode 1: a constant image is black, whatever its value; so is a NaN range.
  disp.assign(row_of({ 7, 7, 7 }), "mode 1", 1);
  EXPECT_EQ(x.wait_pixel(disp.window, 1, 0, 0), 0u);
  EXPECT_EQ(disp.range_min, 7.f);
  disp.display(row_of({ 0, 5, 10 }));
  EXPECT_EQ(x.wait_pixel(disp.window, 2, 0, grey(255)), grey(255));
  EXPECT_EQ(x.pixel(disp.window, 1, 0), grey(127));
  EXPECT_EQ(disp.range_max, 10.f);

  // Mode 2 on a fresh window: the range (0, 0) scales by 255.
  disp.assign(3, 1, "mode 2", 2);
  EXPECT_EQ(disp.normalization, 2u);
  disp.display(row_of({ 1, 2, 0.5f }));
  EXPECT_EQ(x.wait_pixel(disp.window, 0, 0, grey(255)), grey(255));
  EXPECT_EQ(x.pixel(disp.window, 1, 0), grey(254));
  EXPECT_EQ(x.pixel(disp.window, 2, 0), grey(127));
  // A minimum above the maximum: the image's own range, kept for the next images.
  disp.range_min = 1;
  disp.range_max = 0;
  disp.display(row_of({ 10, 20, 15 }));
  EXPECT_EQ(disp.range_min, 10.f);
  EXPECT_EQ(disp.range_max, 20.f);
  EXPECT_EQ(x.wait_pixel(disp.window, 2, 0, grey(127)), grey(127));
  disp.display(row_of({ 0, 30, nan }));
  EXPECT_EQ(x.wait_pixel(disp.window, 0, 0, grey(256 - 255)), grey(1)); // -255 wraps to 1
  EXPECT_EQ(x.pixel(disp.window, 2, 0), 0u);
  // Assigned in mode 2, a window takes the image's range.
  disp.assign(row_of({ 4, 8, 6 }), "m2", 2);
  EXPECT_EQ(disp.range_min, 4.f);
  EXPECT_EQ(disp.range_max, 8.f);
  EXPECT_EQ(x.wait_pixel(disp.window, 2, 0, grey(127)), grey(127));

  // Mode 3 normalises floats but shows unsigned char values unchanged.
  disp.assign(row_of({ 0, 1, 2 }), "mode 3", 3);
  EXPECT_EQ(x.wait_pixel(disp.window, 1, 0, grey(127)), grey(127));
  const unsigned char bytes[] = { 3, 4, 5 };
  disp.display(Kovo<unsigned char>(bytes, 3, 1, 1, 1));
  EXPECT_EQ(x.wait_pixel(disp.window, 2, 0, grey(5)), grey(5));
  EXPECT_EQ(disp.range_max, 0.f);
  // The fourth channel is not shown but takes part in the range.
  Kovo<float> four(1, 1, 1, 4);
  four(0, 0, 0, 0) = 0;
  four(0, 0, 0, 1) = 50;
  four(0, 0, 0, 2) = 100;
  four(0, 0, 0, 3) = 200;
  disp.assign(four, "four", 1);
  EXPECT_EQ(x.wait_pixel(disp.window, 0, 0, 0x003F7F), 0x003F7Fu);
}

TEST(DisplayRender, DisplayOpensWindowsAndRescales) {
  IN_DISPLAY_PROCESS(24);
  x_driver x;
  KovoDisplay disp;
  Kovo<unsigned char> img(100, 50, 1, 3);
  for (unsigned int y = 0; y < 50; ++y)
    for (unsigned int xx = 0; xx < 100; ++xx) {
      img(xx, y, 0, 0) = (unsigned char)xx;
      img(xx, y, 0, 1) = (unsigned char)y;
      img(xx, y, 0, 2) = 9;
    }
  disp.display(img);
  EXPECT_EQ(disp.width, 100u);
  EXPECT_EQ(disp.height, 50u);
  EXPECT_STREQ(disp.title, "");
  EXPECT_EQ(disp.normalization, 3u);
  EXPECT_EQ(x.wait_pixel(disp.window, 99, 49, 0x633109), 0x633109u);
  disp.resize_window(200, 200, false);
  disp.display(img);
  // Window pixel (x, y) shows image pixel (x / 2, y / 4).
  EXPECT_EQ(x.wait_pixel(disp.window, 199, 199, 0x633109), 0x633109u);
  EXPECT_EQ(x.pixel(disp.window, 51, 9), 0x190209u);
  // A volume is shown as its three planes through the centre.
  KovoDisplay volume;
  volume.display(Kovo<float>(10, 20, 30, 1, 1.f));
  EXPECT_EQ(volume.width, 40u);
  EXPECT_EQ(volume.height, 50u);
  // Images of other types go the same way.
  KovoDisplay typed;
  const unsigned int ints[] = { 300, 2 };
  typed.assign(Kovo<unsigned int>(ints, 2, 1, 1, 1), "u", 0);
  EXPECT_EQ(x.wait_pixel(typed.window, 0, 0, grey(44)), grey(44));
  const double doubles[] = { 1.5, 0.25 };
  typed.assign(Kovo<double>(doubles, 2, 1, 1, 1), "d", 1);
  EXPECT_EQ(x.wait_pixel(typed.window, 0, 0, grey(255)), grey(255));
}

TEST(DisplayRender, EmptyImagesAreErrors) {
  IN_DISPLAY_PROCESS(24);
  KovoDisplay disp;
  EXPECT_EQ(message_of([&] { disp.display(Kovo<float>()); }),
            "[instance(0,0,0,[untitled])] KovoDisplay::display(): Empty specified image.");
  EXPECT_EQ(message_of([&] { disp.render(Kovo<double>()); }),
            "[instance(0,0,0,[untitled])] KovoDisplay::render(): Empty specified image.");
  EXPECT_TRUE(disp.is_empty());
  disp.assign(5, 5, "e", 1);
  EXPECT_EQ(message_of([&] { disp.render(Kovo<unsigned char>()); }),
            "[instance(5,5,1,\"e\")] KovoDisplay::render(): Empty specified image.");
  // Assigning an image without data closes the display.
  disp.assign(Kovo<float>(), "none");
  EXPECT_TRUE(disp.is_empty());
}

TEST(DisplayRender, Depth16PacksFiveSixFive) {
  IN_DISPLAY_PROCESS(16);
  x_driver x;
  ASSERT_EQ(DefaultDepth(x.get(), DefaultScreen(x.get())), 16);
  KovoDisplay disp;
  const float values[] = { 255, 8, 0, 0, 255, 255, 0, 0, 255 }; // red, green, blue planes of 3 pixels
  disp.assign(Kovo<float>(values, 3, 1, 1, 3), "16", 0);
  EXPECT_EQ(kovo::X11_attr().depth, 16u);
  EXPECT_EQ(x.wait_pixel(disp.window, 0, 0, 0xF800), 0xF800u);
  EXPECT_EQ(x.pixel(disp.window, 1, 0), 0x0FE0u); // (8 >> 3) << 11 | (255 >> 2) << 5
  EXPECT_EQ(x.pixel(disp.window, 2, 0), 0x07FFu);
  // Screenshots scale the 5- and 6-bit fields to 0..255.
  Kovo<float> shot;
  KovoDisplay::screenshot(0, 0, 2, 0, shot);
  ASSERT_EQ(shot.width, 3u);
  const float expected[] = { 255, 8, 0, 0, 255, 255, 0, 0, 255 };
  for (unsigned int c = 0; c < 3; ++c)
    for (unsigned int i = 0; i < 3; ++i) EXPECT_EQ(shot(i, 0, 0, c), expected[c * 3 + i]) << i << "," << c;
  // Two channels leave the blue bits 0.
  disp.assign(row_of({ 255 }, 2), "two", 0);
  EXPECT_EQ(x.wait_pixel(disp.window, 0, 0, 0xFFE0), 0xFFE0u);
}

// The colour of a window pixel at depth 8, through the window's colour map.
XColor colour_at(const x_driver &x, const KovoDisplay &disp, int px, int py) {
  XColor cell;
  cell.pixel = x.pixel(disp.window, px, py);
  XQueryColor(x.get(), x.attributes(disp.window).colormap, &cell);
  return cell;
}

TEST(DisplayRender, Depth8ColourMaps) {
  IN_DISPLAY_PROCESS(8);
  x_driver x;
  ASSERT_EQ(DefaultDepth(x.get(), DefaultScreen(x.get())), 8);
  KovoDisplay disp;
  // One channel: the grey ramp, pixel = value.
  disp.assign(row_of({ 0, 100, 255, 37 }), "grey", 0);
  EXPECT_EQ(x.wait_pixel(disp.window, 1, 0, 100), 100u);
  EXPECT_EQ(x.pixel(disp.window, 3, 0), 37u);
  XColor c = colour_at(x, disp, 1, 0);
  EXPECT_EQ(c.red >> 8, 100);
  EXPECT_EQ(c.green >> 8, 100);
  EXPECT_EQ(c.blue >> 8, 100);
  // Images are resized to the window before packing.
  disp.display(row_of({ 10, 20 }));
  EXPECT_EQ(x.wait_pixel(disp.window, 1, 0, 10), 10u);
  EXPECT_EQ(x.pixel(disp.window, 3, 0), 20u);
  // Two channels: 16 x 16 cells of 4-bit values.
  Kovo<float> two(1, 1, 1, 2);
  two[0] = 200;
  two[1] = 100;
  disp.assign(two, "two", 0);
  EXPECT_EQ(x.wait_pixel(disp.window, 0, 0, 0xC6), 0xC6u);
  c = colour_at(x, disp, 0, 0);
  EXPECT_EQ(c.red >> 8, (4096 * 12 + 2048) >> 8);
  EXPECT_EQ(c.green >> 8, (4096 * 6 + 2048) >> 8);
  EXPECT_EQ(c.blue >> 8, (4096 * 12 + 2048) >> 8);
  // Three channels: dithered positions in the 256-colour table, shown as
  // that table's colours.
  Kovo<float> colour(16, 8, 1, 3);
  for (std::size_t i = 0; i < colour.size(); ++i) colour[i] = (float)((i * 53) % 256);
  disp.assign(colour, "colour", 0);
  const Kovo<unsigned int> positions = colour.index(Kovo<float>::default_LUT256(), 1);
  ASSERT_EQ(x.wait_pixel(disp.window, 15, 7, positions(15, 7)), positions(15, 7));
  for (unsigned int yy = 0; yy < 8; ++yy)
    for (unsigned int xx = 0; xx < 16; ++xx) ASSERT_EQ(x.pixel(disp.window, (int)xx, (int)yy), positions(xx, yy));
  const unsigned int p = positions(3, 2);
  c = colour_at(x, disp, 3, 2);
  EXPECT_EQ(c.red >> 8, 16 + 32 * (p >> 5));
  EXPECT_EQ(c.green >> 8, 16 + 32 * ((p >> 2) & 7));
  EXPECT_EQ(c.blue >> 8, 32 + 64 * (p & 3));
  // Screenshots read the pixels through the screen's colour map.
  Kovo<float> shot;
  KovoDisplay::screenshot(0, 0, 3, 3, shot);
  EXPECT_EQ(shot.width, 4u);
  EXPECT_EQ(shot.spectrum, 3u);
}

} // namespace

} // namespace render_test
