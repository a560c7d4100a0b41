// The message dialog on a private Xvfb server: the box and button layout,
// the faces drawn in the window, the keys, the mouse, closing, the errors,
// and the library's logo.
#include "tests/display/x_test_util.h"

#include <future>
#include <set>
#include <string>
#include <vector>

namespace dialog_test {

using namespace kovo_library;
using display_test::message_of;
using display_test::wait_until;
using display_test::x_driver;

namespace {

constexpr unsigned int key_tab = 0xFF09, key_return = 0xFF0D, key_escape = 0xFF1B, key_left = 0xFF51;

// The dialog's window (the only window of the process) once it shows the
// box, whose top-left corner is white: its input state is then ready.
KovoDisplay *dialog_window() {
  KovoDisplay *res = nullptr;
  wait_until([&] {
    kovo::mutex_guard lock(15);
    kovo::X11_info &X = kovo::X11_attr();
    res = X.window_count ? X.windows[0] : nullptr;
    return res && !res->is_closed.load();
  });
  if (res) x_driver().wait_pixel(res->window, 0, 0, 0xFFFFFF);
  return res;
}

// Waits until the dialog has cleared the keys of its last pass.
void press(KovoDisplay &disp, unsigned int key) {
  disp.set_key_state(key, true);
  ASSERT_TRUE(wait_until([&] { return disp.keys[0].load() == 0; }));
}

// The width and height of a text at the 13-pixel font.
void text_size(const char *text, unsigned int &w, unsigned int &h) {
  Kovo<unsigned char> r;
  const unsigned char one = 1;
  r.draw_text(0, 0, "%s", &one, 1.0f, 13, text);
  w = r.width, h = r.height;
}

struct running_dialog {
  std::future<int> result;
  KovoDisplay *disp = nullptr;
  explicit running_dialog(std::vector<const char *> labels, const char *msg = nullptr) {
    labels.resize(6, nullptr);
    result = std::async(std::launch::async, [=] {
      return kovo::dialog("Question", msg, labels[0], labels[1], labels[2], labels[3], labels[4], labels[5]);
    });
    disp = dialog_window();
  }
  int finish() {
    EXPECT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    return result.get();
  }
};

TEST(Dialog, OneButtonBoxAndFaces) {
  IN_DISPLAY_PROCESS(24);
  running_dialog d({ "Abort" });
  ASSERT_NE(d.disp, nullptr);
  EXPECT_EQ(d.disp->width, 196u);
  EXPECT_EQ(d.disp->height, 96u);
  x_driver x;
  EXPECT_EQ(x.window_name(d.disp->window), "Question");
  // Box edges, then the 64 x 24 normal face at (66, 60).
  const struct {
    int x, y;
    unsigned long rgb;
  } pixels[] = {
    { 0, 0, 0xFFFFFF },   { 0, 50, 0xFFFFFF },  { 195, 50, 0x000000 }, { 100, 95, 0x000000 },
    { 30, 30, 0xC8C8C8 }, { 65, 60, 0xC8C8C8 }, { 66, 60, 0xFFFFFF },  { 66, 70, 0xFFFFFF },
    { 129, 60, 0x000000 }, { 70, 83, 0x000000 }, { 70, 82, 0x969696 }, { 128, 70, 0x969696 },
    { 130, 70, 0xC8C8C8 },
  };
  for (const auto &p : pixels) EXPECT_EQ(x.wait_pixel(d.disp->window, p.x, p.y, p.rgb), p.rgb) << p.x << "," << p.y;
  // Tab selects the button: its face gets the black outer border and the dotted focus.
  press(*d.disp, key_tab);
  EXPECT_EQ(x.wait_pixel(d.disp->window, 66, 70, 0x000000), 0x000000u);
  EXPECT_EQ(x.wait_pixel(d.disp->window, 67, 70, 0xFFFFFF), 0xFFFFFFu);
  EXPECT_EQ(x.wait_pixel(d.disp->window, 70, 64, 0x000000), 0x000000u); // focus: bit 31 of 0xAAAAAAAA
  EXPECT_EQ(x.wait_pixel(d.disp->window, 71, 64, 0xC8C8C8), 0xC8C8C8u);
  d.disp->set_key_state(key_return, true);
  EXPECT_EQ(d.finish(), 0);
}

TEST(Dialog, KeySequences) {
  IN_DISPLAY_PROCESS(24);
  const struct {
    unsigned int buttons;
    std::vector<unsigned int> keys;
    int result;
  } rows[] = {
    { 3, { key_return }, 0 },
    { 3, { key_tab, key_tab, key_escape }, -1 },
    { 3, { key_left, key_return }, 1 },
    { 2, { key_left, key_return }, 0 },
    { 3, { key_tab, key_tab, key_tab, key_tab, key_return }, 0 },
    { 3, { 'x', key_return }, 0 },
  };
  for (const auto &r : rows) {
    running_dialog d(r.buttons == 3 ? std::vector<const char *>{ "Yes", "No", "Cancel" }
                                    : std::vector<const char *>{ "Yes", "No" });
    ASSERT_NE(d.disp, nullptr);
    for (std::size_t k = 0; k + 1 < r.keys.size(); ++k) press(*d.disp, r.keys[k]);
    d.disp->set_key_state(r.keys.back(), true);
    EXPECT_EQ(d.finish(), r.result) << r.keys.size() << " keys";
  }
}

TEST(Dialog, MouseReleasesOverTheButtonOnly) {
  IN_DISPLAY_PROCESS(24);
  // Three 64 x 24 buttons: W = max(196, 3 * 64 + 2 * 12 + 24) = 240.
  running_dialog d({ "Yes", "No", "Cancel" });
  ASSERT_NE(d.disp, nullptr);
  KovoDisplay &disp = *d.disp;
  EXPECT_EQ(disp.width, 240u);
  // x_i = (240 - 216) / 2 + i * 76: button 2 spans 164 to 227, rows 60 to 83.
  disp.mouse_x.store(170);
  disp.mouse_y.store(70);
  disp.set_button_state(1, true);
  x_driver x;
  EXPECT_EQ(x.wait_pixel(disp.window, 164, 60, 0x000000), 0x000000u); // pressed face
  disp.mouse_x.store(100); // over button 1's column, but button 2 was pressed
  disp.mouse_y.store(20);
  EXPECT_EQ(x.wait_pixel(disp.window, 165, 61, 0xFFFFFF), 0xFFFFFFu); // back to the selected face
  disp.set_button_state(1, false);
  EXPECT_EQ(x.wait_pixel(disp.window, 164, 60, 0x000000), 0x000000u);
  EXPECT_EQ(d.result.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  disp.set_key_state(key_return, true); // the highlighted button
  EXPECT_EQ(d.finish(), 2);

  running_dialog again({ "Yes", "No", "Cancel" });
  again.disp->mouse_x.store(90);
  again.disp->mouse_y.store(82);
  again.disp->set_button_state(1, true);
  EXPECT_EQ(x.wait_pixel(again.disp->window, 88, 60, 0x000000), 0x000000u);
  again.disp->set_button_state(1, false);
  EXPECT_EQ(again.finish(), 1);
}

TEST(Dialog, ClosingGivesTheHighlightedButton) {
  IN_DISPLAY_PROCESS(24);
  x_driver x;
  running_dialog none({ "Yes", "No" });
  x.send_delete(none.disp->window);
  EXPECT_EQ(none.finish(), -1);
  running_dialog second({ "Yes", "No" });
  press(*second.disp, key_left);
  press(*second.disp, key_left);
  x.send_delete(second.disp->window);
  EXPECT_EQ(second.finish(), 1);
}

TEST(Dialog, LayoutOfMessageLogoAndManyButtons) {
  IN_DISPLAY_PROCESS(24);
  {
    running_dialog six({ "1", "2", "3", "4", "5", "6" });
    EXPECT_EQ(six.disp->width, 468u);
    EXPECT_EQ(six.disp->height, 96u);
    six.disp->set_key_state(key_escape, true);
    EXPECT_EQ(six.finish(), -1);
  }
  {
    // label3 null: only two buttons, so two Lefts reach button 1 (with three: 0).
    running_dialog two({ "a", "b", nullptr, "d", "e" });
    press(*two.disp, key_left);
    press(*two.disp, key_left);
    two.disp->set_key_state(key_return, true);
    EXPECT_EQ(two.finish(), 1);
  }
  {
    const char *msg = "line one\nline two\nline three\nline four\nline five\nline six";
    unsigned int tw, th;
    text_size(msg, tw, th);
    running_dialog text({ "OK" }, msg);
    EXPECT_EQ(text.disp->width, std::max(196u, tw + 36));
    EXPECT_EQ(text.disp->height, std::max(96u, 24 + 36 + th));
    text.disp->set_key_state(key_return, true);
    EXPECT_EQ(text.finish(), 0);
  }
  {
    // A label wider than the widest button is clipped, never misplaced.
    running_dialog wide({ "A rather long label that cannot fit in one button" });
    EXPECT_EQ(wide.disp->width, 196u);
    x_driver x;
    EXPECT_EQ(x.wait_pixel(wide.disp->window, 34, 60, 0xFFFFFF), 0xFFFFFFu); // the face's corner at (34, 60)
    wide.disp->set_key_state(key_return, true);
    EXPECT_EQ(wide.finish(), 0);
  }
  {
    // With the logo: H = max(96, 24 + 36 + 38); logo at ((W - 64) / 2 + 12, (yb - 38) / 2) without message.
    const Kovo<unsigned char> logo = kovo::dialog_logo();
    auto result = std::async(std::launch::async,
                             [&] { return kovo::dialog("Logo", nullptr, "OK", nullptr, nullptr, nullptr, nullptr,
                                                       nullptr, logo, true); });
    KovoDisplay *disp = dialog_window();
    ASSERT_NE(disp, nullptr);
    EXPECT_EQ(disp->height, 98u);
    // Centred on the 1920 x 1080 screen.
    EXPECT_TRUE(wait_until([&] { return disp->window_x.load() == (1920 - 196) / 2; }));
    x_driver x;
    const int lx = (196 - 40 - 24) / 2 + 12, ly = (98 - 24 - 12 - 38) / 2;
    const unsigned long centre =
      ((unsigned long)logo(20, 19, 0, 0) << 16) | ((unsigned long)logo(20, 19, 0, 1) << 8) | logo(20, 19, 0, 2);
    EXPECT_EQ(x.wait_pixel(disp->window, lx + 20, ly + 19, centre), centre);
    disp->set_key_state(key_return, true);
    EXPECT_EQ(result.get(), 0);
  }
}

TEST(Dialog, ErrorsAndExceptionDialogs) {
  EXPECT_EQ(message_of([] { kovo::dialog("t", "m", nullptr, "b"); }),
            "kovo::dialog(): No buttons have been defined.");
  IN_DISPLAY_PROCESS(0);
  const std::string msg = message_of([] { kovo::dialog("t", "m", "OK"); });
  EXPECT_NE(msg.find("KovoDisplay::"), std::string::npos) << msg;
  // Exception mode 2 without a display: the dialog fails quietly, the exception stands.
  const unsigned int mode = kovo::exception_mode();
  vamo_test::output_capture quiet(0);
  kovo::exception_mode(2, true);
  KovoArgumentException e("bad %d", 1);
  kovo::exception_mode(mode, true);
  EXPECT_STREQ(e.what(), "bad 1");
}

TEST(DialogLogo, SixColoursOnFortyByThirtyEight) {
  const Kovo<unsigned char> logo = kovo::dialog_logo();
  ASSERT_EQ(logo.width, 40u);
  ASSERT_EQ(logo.height, 38u);
  ASSERT_EQ(logo.depth, 1u);
  ASSERT_EQ(logo.spectrum, 3u);
  std::set<unsigned long> colours;
  for (unsigned int y = 0; y < 38; ++y)
    for (unsigned int x = 0; x < 40; ++x)
      colours.insert(((unsigned long)logo(x, y, 0, 0) << 16) | ((unsigned long)logo(x, y, 0, 1) << 8) |
                     logo(x, y, 0, 2));
  EXPECT_EQ(colours.size(), 6u);
  // The last pixel is covered too: the runs reach 1,520.
  EXPECT_EQ(logo(39, 37, 0, 0), logo(0, 0, 0, 0));
}

} // namespace

} // namespace dialog_test
