// The list viewer on a private Xvfb server: the title of the row of
// thumbnails, the wheel that opens the neighbourhood of the pointed image,
// the right button that leaves a nested level, Escape that ends every level,
// and the single 2-D image handed to the command library's "_d2d_core".
#include "tests/viewers/viewer_driver.h"

#include <sys/stat.h>

#include "interpreter/vamo.h"

namespace list_viewer_test {

using namespace kovo_library;
using namespace viewer_test;

namespace {

KovoList<float> squares(unsigned int n) {
  KovoList<float> list(n);
  for (unsigned int i = 0; i < n; ++i) list[i].assign(50, 50, 1, 1, (float)i);
  return list;
}

KovoList<char> numbered_names(unsigned int n) {
  KovoList<char> names(n);
  for (unsigned int i = 0; i < n; ++i) names[i] = kovo::make_text(("n" + std::to_string(i)).c_str());
  return names;
}

std::string joined(unsigned int first, unsigned int last) {
  std::string s;
  for (unsigned int i = first; i <= last; ++i) s += (i > first ? ", n" : "n") + std::to_string(i);
  return s + " (#" + std::to_string(last - first + 1) + ")";
}

// Turns the wheel up (again while a viewer level may have been starting
// and cleared it) until the window has the name.
bool wheel_until_named(const display_test::x_driver &x, KovoDisplay &disp, const std::string &name) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    disp.set_wheel_state(1);
    if (wait_name(x, disp, name, 1000)) return true;
  }
  return false;
}

TEST(ListViewer, WheelOpensTheNeighboursRightButtonReturnsEscapeEndsAll) {
  IN_DISPLAY_PROCESS(24);
  display_test::x_driver x;
  const KovoList<float> list = squares(10);
  const KovoList<char> names = numbered_names(10);
  KovoDisplay disp;
  running_viewer viewer([&] { list.display(disp, &names); });
  ASSERT_TRUE(wait_name(x, disp, joined(0, 9)));
  // Ten thumbnails of 128 x 128: 1280 x 128, fitted to 1632 x 270.
  EXPECT_EQ(disp.width, 1632u);
  EXPECT_EQ(disp.height, 270u);
  // Wheel up over image 0: v = 3, images 0 to 3 in a nested level.
  point_at(disp, 5, 100);
  ASSERT_TRUE(wait_consumed(disp));
  ASSERT_TRUE(wheel_until_named(x, disp, joined(0, 3)));
  EXPECT_TRUE(wait_until([&] { return disp.width == 1080u; })); // 512 x 128 fitted
  // The right button leaves the nested level (once it waits for events);
  // the parent shows the ten again.
  ASSERT_TRUE(wait_consumed(disp));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  disp.set_button_state(2, true);
  ASSERT_TRUE(wait_name(x, disp, joined(0, 9)));
  EXPECT_TRUE(wait_until([&] { return disp.width == 1632u; }));
  // Into the nested level again, then Escape there ends every level.
  disp.set_button_state(2, false);
  point_at(disp, 5, 100);
  ASSERT_TRUE(wait_consumed(disp));
  ASSERT_TRUE(wheel_until_named(x, disp, joined(0, 3)));
  ASSERT_TRUE(press_until_ended(viewer, disp, key_escape));
  EXPECT_EQ(viewer.error(), "");
  EXPECT_EQ(disp.keys[0].load(), key_escape);
}

TEST(ListViewer, WheelUpOnFewImagesAndRightButtonAtTheTopDoNothing) {
  IN_DISPLAY_PROCESS(24);
  display_test::x_driver x;
  const KovoList<float> list = squares(3);
  KovoDisplay disp;
  running_viewer viewer([&] { list.display(disp); });
  ASSERT_TRUE(wait_name(x, disp, "KovoList<float> (3)"));
  point_at(disp, 5, 100);
  ASSERT_TRUE(wait_consumed(disp));
  disp.set_wheel_state(1);
  ASSERT_TRUE(wait_consumed(disp));
  disp.set_button_state(2, true);
  ASSERT_TRUE(wait_consumed(disp));
  EXPECT_FALSE(viewer.ends_within(300));
  EXPECT_EQ(window_name(x, disp), "KovoList<float> (3)");
  ASSERT_TRUE(press_until_ended(viewer, disp, key_escape));
}

// A scratch folder removed with its files at the end.
struct scratch_folder {
  std::string path;
  scratch_folder() {
    char name[] = "/tmp/vamo_viewers_XXXXXX";
    if (mkdtemp(name)) path = name;
  }
  ~scratch_folder() {
    if (path.empty()) return;
    for (const char *f : { "/d2d_0.csv", "/d2d_1.csv" }) std::remove((path + f).c_str());
    rmdir(path.c_str());
  }
  bool has(const std::string &file) const {
    struct stat st;
    return !stat((path + "/" + file).c_str(), &st);
  }
};

// A stand-in of the command library's viewer that leaves a file named by
// its argument.
std::string recording_d2d(const scratch_folder &folder) {
  return "_d2d_core :\n  output " + folder.path + "/d2d_$1.csv\n";
}

TEST(ListViewer, OneTwoDImageRunsTheLibraryViewerWithItsLevel) {
  IN_DISPLAY_PROCESS(24);
  display_test::x_driver x;
  scratch_folder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::string definitions = recording_d2d(folder);
  vamo_lang::vamo interpreter(nullptr, definitions.c_str());
  // From the top: "_d2d_core 0".
  {
    const KovoList<float> one = squares(1);
    KovoDisplay disp;
    one.display(disp, nullptr, nullptr, false, 0, true, nullptr, &interpreter);
    EXPECT_TRUE(folder.has("d2d_0.csv"));
    EXPECT_FALSE(folder.has("d2d_1.csv"));
  }
  // From a click on image 1 of three: "_d2d_core 1".
  const KovoList<float> list = squares(3);
  KovoDisplay disp;
  running_viewer viewer([&] { list.display(disp, nullptr, nullptr, false, 0, true, nullptr, &interpreter); });
  ASSERT_TRUE(wait_name(x, disp, "KovoList<float> (3)"));
  point_at(disp, (int)disp.width / 2, (int)disp.height / 2);
  ASSERT_TRUE(wait_consumed(disp));
  disp.set_button_state(1, true);
  ASSERT_TRUE(wait_consumed(disp));
  disp.set_button_state(1, false);
  ASSERT_TRUE(wait_until([&] { return folder.has("d2d_1.csv"); }));
  // Back in the row of three, which Escape ends.
  ASSERT_TRUE(wait_name(x, disp, "KovoList<float> (3)"));
  ASSERT_TRUE(press_until_ended(viewer, disp, key_escape));
  EXPECT_EQ(viewer.error(), "");
}

TEST(ListViewer, FailingLibraryViewerIsADisplayErrorAndCancelStillWorks) {
  IN_DISPLAY_PROCESS(24);
  struct row {
    const char *definitions, *command_line;
  } rows[] = {
    { "_d2d_core :\n  error nope\n", nullptr },
    { nullptr, "uncommand _d2d_core" },
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.definitions ? r.definitions : r.command_line);
    vamo_lang::vamo interpreter(nullptr, r.definitions);
    if (r.command_line) {
      KovoList<float> images;
      KovoList<char> names;
      interpreter.run_command_line(r.command_line, images, names);
    }
    std::atomic<bool> cancel(false);
    kovo::abort_flag_scope scope(&cancel);
    const KovoList<float> one = squares(1);
    KovoDisplay disp;
    std::string message = "(no exception)";
    try {
      one.display(disp, nullptr, nullptr, false, 0, true, nullptr, &interpreter);
    } catch (KovoDisplayException &e) {
      message = e.what();
    }
    EXPECT_EQ(message, "");
    EXPECT_EQ(kovo::current_abort_flag(), &cancel);
    cancel = true;
    EXPECT_TRUE(kovo::abort_poll().is_raised());
  }
}

} // namespace

} // namespace list_viewer_test
