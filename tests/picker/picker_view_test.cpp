// What the feature picker shows and writes: the crosshair and the voxel
// cursor in window pixels, the saved snapshots and images, and the 3D view
// of volumes with its pose.
#include "tests/picker/picker_driver.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <set>

namespace picker_view_test {

using namespace kovo_library;
using namespace picker_test;

namespace {

unsigned long grey(unsigned int v) { return ((unsigned long)v << 16) | (v << 8) | v; }

// A value blended at 'opacity' over black, as unsigned char images keep it.
unsigned int over_black(unsigned int v, float opacity) { return (unsigned int)((float)v * opacity); }

bool exists(const std::string &name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0;
}

long long file_size(const std::string &name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0 ? (long long)st.st_size : -1;
}

TEST(PickerView, DashedCrosshairAndVoxelCursor) {
  PICKER_PROCESS();
  const Kovo<float> img(10, 10, 1, 1, 0.0f); // shows black
  picker_driver p;
  p.start(img, options(), 480, 480);
  // (96, 144) is the layout position (2, 3) exactly: the lines run there.
  p.move(96, 144);
  const unsigned long dash = grey(over_black(255, 0.7f)), black = grey(0);
  // Dashes of 8 pixels from the start of each line (pattern 0xFF00FF00).
  EXPECT_EQ(p.pixel(304, 144), dash);
  EXPECT_EQ(p.pixel(312, 144), black);
  EXPECT_EQ(p.pixel(96, 400), dash);
  EXPECT_EQ(p.pixel(96, 408), black);
  // Voxel (2, 3) covers 96..143 x 144..191: filled at 0.2, outlined opaque.
  EXPECT_EQ(p.pixel(120, 170), grey(over_black(255, 0.2f)));
  const unsigned long edge = p.pixel(143, 170);
  EXPECT_TRUE(edge == grey(255) || edge == black) << std::hex << edge;
  EXPECT_EQ(p.pixel(200, 300), black);

  // Control+X hides the crosshair, for later calls too.
  p.control_key('x');
  EXPECT_EQ(p.pixel(304, 144), black);
  EXPECT_EQ(p.pixel(96, 400), black);
  EXPECT_EQ(p.pixel(120, 170), grey(over_black(255, 0.2f)));
  p.key(escape);
  p.result();
  picker_driver q;
  q.start(img, options(), 480, 480);
  q.move(96, 144);
  EXPECT_EQ(q.pixel(304, 144), black);
  q.control_key('x');
  EXPECT_EQ(q.pixel(304, 144), dash);
  q.key(escape);
  q.result();
}

TEST(PickerView, SelectionInProgress) {
  PICKER_PROCESS();
  Kovo<float> img(10, 10, 1, 1, 0.0f);
  img(9, 9) = 1; // shows black but at (9, 9)
  const unsigned long mark = grey(over_black(255, 0.9f)), black = grey(0);
  // Dragging from voxel (2, 2) to (5, 5): the centres of their spans are
  // 119 and 263; the box spans 96..287 in both directions.
  struct row {
    unsigned int feature;
    bool box_edge, ellipse;
  };
  for (const row &r : { row{ 1, false, false }, row{ 2, true, false }, row{ 3, false, true } }) {
    picker_driver p;
    options opt;
    opt.feature = r.feature;
    p.start(img, opt, 480, 480);
    p.control_key('x');
    p.move(120, 120);
    p.button(1, true);
    p.move(264, 264);
    std::set<unsigned long> edge, diagonal;
    for (int y = 150; y <= 230; ++y) edge.insert(p.pixel(96, y));
    for (int x = 130; x <= 200; ++x) diagonal.insert(p.pixel(x, x)); // inside the ellipse
    if (r.box_edge) EXPECT_EQ(edge, (std::set<unsigned long>{ black, mark })) << "dashed box outline";
    else EXPECT_EQ(edge, std::set<unsigned long>{ black });
    if (r.ellipse) {
      EXPECT_EQ(p.pixel(119, 119), mark) << "centre pixel";
      EXPECT_EQ(p.pixel(263, 119), mark) << "outline";
      EXPECT_EQ(diagonal, std::set<unsigned long>{ black });
    } else {
      EXPECT_EQ(p.pixel(263, 119), black);
      EXPECT_EQ(diagonal, (std::set<unsigned long>{ black, mark })) << "dashed diagonal or shaft";
    }
    p.button(1, false);
    EXPECT_EQ(values(p.result()).size(), 6u);
    picker_driver q; // turn the crosshair back on
    q.start(img, opt, 480, 480);
    q.control_key('x');
    q.key(escape);
    q.result();
  }
}

TEST(PickerView, SmallVoxelsGetNoCursor) {
  PICKER_PROCESS();
  const Kovo<float> img(200, 200, 1, 1, 0.0f); // 2.4 pixels per voxel in 480 x 480
  picker_driver p;
  p.start(img, options(), 480, 480);
  p.control_key('x'); // crosshair off: only a cursor could light a pixel
  p.move(240, 240);
  for (int dx = -3; dx <= 3; ++dx)
    for (int dy = -3; dy <= 3; ++dy) EXPECT_EQ(p.pixel(240 + dx, 240 + dy), grey(0));
  p.control_key('x');
  p.key(escape);
  p.result();
}

TEST(PickerView, SnapshotAndImageNumbersRunSeparately) {
  PICKER_PROCESS();
  char folder[] = "/tmp/picker_files_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  ASSERT_EQ(chdir(folder), 0);
  std::FILE *f = std::fopen("vamo_0000.bmp", "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  Kovo<float> img(10, 10, 1, 1);
  for (std::size_t k = 0; k < img.size(); ++k) img[k] = 0.5f * (float)k;
  picker_driver p;
  p.start(img, options(), 480, 480);
  p.move(10, 200);
  p.control_key('s');
  EXPECT_TRUE(exists("vamo_0001.bmp"));
  // 480 x 480 pixels of 3 bytes, rows already a multiple of 4 bytes, after 54 header bytes.
  EXPECT_EQ(file_size("vamo_0001.bmp"), 54 + 480 * 480 * 3);
  p.control_key('o');
  EXPECT_TRUE(exists("vamo_0000.kovoz"));
  ASSERT_EQ(std::remove("vamo_0001.bmp"), 0);
  p.control_key('s');
  EXPECT_TRUE(exists("vamo_0002.bmp"));
  EXPECT_FALSE(exists("vamo_0001.bmp")) << "numbers are never reused";
  p.control_key('o');
  EXPECT_TRUE(exists("vamo_0001.kovoz"));
  EXPECT_FALSE(p.done());
  p.key(escape);
  p.result();
  // The saved image is the picked image itself, not its view.
  KovoList<float> saved;
  saved.load("vamo_0000.kovoz");
  ASSERT_EQ(saved.size, 1u);
  ASSERT_EQ(saved[0].width, 10u);
  EXPECT_EQ(std::vector<float>(saved[0].begin(), saved[0].end()), std::vector<float>(img.begin(), img.end()));
  // Nothing else was left behind.
  for (const char *name : { "vamo_0003.bmp", "vamo_0002.kovoz" }) EXPECT_FALSE(exists(name)) << name;
  for (const char *name : { "vamo_0000.bmp", "vamo_0002.bmp", "vamo_0000.kovoz", "vamo_0001.kovoz" })
    std::remove(name);
  EXPECT_EQ(chdir("/"), 0);
  EXPECT_EQ(rmdir(folder), 0);
}

TEST(PickerView, View3dOfVolumes) {
  PICKER_PROCESS();
  // A two-channel volume: the view has three channels, so have the textures.
  Kovo<float> img(10, 10, 10, 2);
  for (std::size_t k = 0; k < img.size(); ++k) img[k] = (float)(k % 97);
  picker_driver p;
  p.start(img, options(), 400, 400);
  p.move(30, 30);
  // The quadrant (200..399 x 200..399) shows a grey gradient, 64 on top
  // and 128 at the bottom, around the scene in its middle.
  const unsigned long before = p.pixel(399, 399);
  p.control_key('v');
  EXPECT_EQ(p.pixel(399, 200), grey(64));
  EXPECT_EQ(p.pixel(399, 399), grey(128));
  EXPECT_NE(p.pixel(300, 300), p.pixel(201, 300)) << "the scene covers the centre";

  // The pointer in the quadrant: a drag of 40 pixels to the right from
  // its centre turns the scene by -asin(40 / R), R = 0.45 * 200, about y.
  p.move(300, 300);
  p.button(1, true);
  p.move(340, 300);
  p.button(1, false);
  Kovo<float> pose = kovo_picker::get_pose();
  ASSERT_FALSE(pose.is_empty());
  const double s = -40.0 / 90;
  EXPECT_NEAR(pose(0, 0), std::sqrt(1 - s * s), 1e-4);
  EXPECT_NEAR(pose(2, 0), s, 1e-4);
  EXPECT_NEAR(pose(0, 2), -s, 1e-4);
  EXPECT_NEAR(pose(1, 1), 1, 1e-6);
  // The wheel moves it away, the right button closer, the middle one sideways.
  p.wheel(2);
  EXPECT_EQ(p.disp.wheel.load(), 0);
  EXPECT_FLOAT_EQ(kovo_picker::get_pose()(3, 2), -30);
  p.button(2, true);
  p.move(340, 310);
  p.button(2, false);
  EXPECT_FLOAT_EQ(kovo_picker::get_pose()(3, 2), -30 + 15);
  p.button(3, true);
  p.move(330, 317);
  p.button(3, false);
  EXPECT_FLOAT_EQ(kovo_picker::get_pose()(3, 0), -10);
  EXPECT_FLOAT_EQ(kovo_picker::get_pose()(3, 1), 7);
  // Left and right together: back to the initial pose.
  p.disp.set_button_state(1, true);
  p.button(2, true);
  p.button(1, false);
  p.button(2, false);
  pose = kovo_picker::get_pose();
  ASSERT_FALSE(pose.is_empty());
  for (unsigned int r = 0; r < 3; ++r)
    for (unsigned int c = 0; c < 4; ++c) EXPECT_EQ(pose(c, r), r == c ? 1.0f : 0.0f);
  EXPECT_FALSE(p.done());
  p.key(escape);
  EXPECT_EQ(values(p.result()), std::vector<int>(6, -1));

  // The view and the pose outlive the call unless the next one resets them.
  options keep;
  keep.reset_3d_view = false;
  picker_driver q;
  q.start(img, keep, 400, 400);
  EXPECT_EQ(q.pixel(399, 399), grey(128));
  q.key(escape);
  q.result();
  picker_driver r;
  r.start(img, options(), 400, 400);
  EXPECT_EQ(r.pixel(399, 399), before);
  r.key(escape);
  r.result();
}

TEST(PickerView, ImagesNeverShowThe3dView) {
  PICKER_PROCESS();
  Kovo<float> img(10, 10, 1, 1);
  for (std::size_t k = 0; k < img.size(); ++k) img[k] = (float)k;
  picker_driver p;
  p.start(img, options(), 400, 400);
  p.move(10, 10);
  const unsigned long corner = p.pixel(399, 399), middle = p.pixel(300, 300);
  p.control_key('v');
  EXPECT_EQ(p.pixel(399, 399), corner);
  EXPECT_EQ(p.pixel(300, 300), middle);
  p.key(escape);
  p.result();
}

} // namespace

} // namespace picker_view_test
