// The command library's own 2-D viewer ("_d2d_core"), run by the list
// viewer for a single two-dimensional image, on a private 1920 x 1080 Xvfb
// server: the size of the window it opens, the title it shows under the
// pointer, and Escape in an image opened from a row of thumbnails, which
// ends every level at once.
#include "tests/viewers/viewer_driver.h"

#include "interpreter/vamo.h"

namespace library_d2d_test {

using namespace kovo_library;
using namespace viewer_test;

namespace {

// Waits until the window's name holds the text.
bool wait_name_holding(const display_test::x_driver &x, const KovoDisplay &disp, const std::string &text,
                       unsigned int timeout_ms = 5000) {
  return wait_until([&] { return disp.window && window_name(x, disp).find(text) != std::string::npos; },
                    timeout_ms);
}

// The window the image viewer opens for an image, on a 1920 x 1080 screen
// (each side at least 480 x 270, at most 1632 x 918, proportions kept):
// worked out by hand from that rule.
TEST(LibraryD2D, OpensTheImageViewersWindowSizeAndTitlesWithBothSizes) {
  IN_DISPLAY_PROCESS(24);
  display_test::x_driver x;
  struct row {
    unsigned int w, h, channels, window_w, window_h;
    const char *values;
  } rows[] = {
    { 100, 50, 1, 540, 270, "100" },         // small: the width to 480, then the height to 270
    { 1, 1, 1, 480, 480, "100" },            // one pixel: a square of the least width
    { 256, 192, 3, 480, 360, "100,100,100" }, // the width to 480, the height follows
    { 4000, 1000, 1, 1632, 408, "100" }      // large: down to 85% of the screen's width
  };
  for (const row &r : rows) {
    const std::string size = std::to_string(r.w) + "x" + std::to_string(r.h);
    SCOPED_TRACE(size);
    vamo_lang::vamo interpreter;
    KovoList<float> one(1);
    one[0].assign(r.w, r.h, 1, r.channels, 100.0f);
    KovoDisplay disp;
    running_viewer viewer([&] { one.display(disp, nullptr, nullptr, false, 0, true, nullptr, &interpreter); });
    // Once the viewer reads the pointer out (naming both sizes), its window
    // has its size. The pointer is set again until then: the window's own
    // events may move it out while the viewer starts.
    bool read_out = false;
    for (int attempt = 0; attempt < 20 && !read_out; ++attempt) {
      point_at(disp, 0, 0);
      read_out = wait_name_holding(x, disp, "(" + size + ") (0,0) = (" + r.values + ")", 250);
    }
    EXPECT_TRUE(read_out) << window_name(x, disp);
    EXPECT_EQ(disp.width, r.window_w);
    EXPECT_EQ(disp.height, r.window_h);
    ASSERT_TRUE(press_until_ended(viewer, disp, key_escape));
    EXPECT_EQ(viewer.error(), "");
  }
}

// Two images as thumbnails; a click on the first opens it in the library's
// viewer; one Escape there ends every level and stays pressed in the window.
TEST(LibraryD2D, EscapeInAnImageOpenedFromTheThumbnailsEndsEveryLevel) {
  IN_DISPLAY_PROCESS(24);
  display_test::x_driver x;
  vamo_lang::vamo interpreter;
  KovoList<float> list(2);
  list[0].assign(120, 80, 1, 1, 10.0f);
  list[1].assign(60, 80, 1, 1, 20.0f);
  KovoDisplay disp;
  running_viewer viewer([&] { list.display(disp, nullptr, nullptr, false, 0, true, nullptr, &interpreter); });
  ASSERT_TRUE(wait_name(x, disp, "KovoList<float> (2)"));
  const unsigned long thumbnails = disp.window;
  point_at(disp, 20, (int)disp.height / 2);
  ASSERT_TRUE(wait_consumed(disp));
  disp.set_button_state(1, true);
  ASSERT_TRUE(wait_consumed(disp));
  disp.set_button_state(1, false);
  // The image's viewer reads the pointer out in the title.
  ASSERT_TRUE(wait_consumed(disp));
  point_at(disp, 10, 10);
  ASSERT_TRUE(wait_name_holding(x, disp, ") = (10)")) << window_name(x, disp);
  // One press of Escape; the pointer moves after it wake the viewer in
  // case the press came before it began to wait, and are no keys.
  press(disp, key_escape);
  bool ended = false;
  for (int t = 0; t < 30 && !ended; ++t) {
    ended = viewer.ends_within(100);
    if (!ended) point_at(disp, 10 + t % 2, 10);
  }
  EXPECT_TRUE(ended) << "after one Escape the window shows '" << window_name(x, disp) << "'";
  if (!ended) {
    ASSERT_TRUE(press_until_ended(viewer, disp, key_escape));
  }
  EXPECT_EQ(viewer.error(), "");
  EXPECT_EQ(disp.keys[0].load(), key_escape);
  EXPECT_EQ(disp.window, thumbnails); // the same window throughout
}

} // namespace

} // namespace library_d2d_test
