// The select command end to end through vamo-run: its argument checks, its
// log without a display, and with a display (a private Xvfb server, the
// picker's window clicked with xdotool) the coordinates that replace the
// images or are appended with '+'.
#include <unistd.h>

#include <string>

// The test tool beside this program's folder: <build>/tests/tools/vamo-run.
namespace viewer_test {
inline const char *vamo_run_path() {
  static const std::string path = [] {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string p = n > 0 ? std::string(self, (std::size_t)n) : std::string();
    return p.substr(0, p.rfind('/') + 1) + "tools/vamo-run";
  }();
  return path.c_str();
}
} // namespace viewer_test
#ifndef VAMO_RUN_PATH
#define VAMO_RUN_PATH viewer_test::vamo_run_path()
#endif

#include "tests/common/command_rows.h"
#include "tests/display/x_test_util.h"

#include <atomic>
#include <thread>

namespace {

using vamo_test::invalid;
using vamo_test::run_vamo;

TEST(SelectCommand, RefusesArgumentsOutsideItsForms) {
  IN_DISPLAY_PROCESS(0);
  const char *const arguments[] = { "4", "-1", "0,-5", "0,50%,50%,50%,2", "0,50%,50%,50%,0,2", "a", "1,2,3,4,0,0,7",
                                    "0,5x" };
  for (const char *a : arguments) {
    SCOPED_TRACE(a);
    const vamo_test::run_result r = run_vamo(std::string("input 10,10 select ") + a);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.error(), invalid("select", a));
  }
}

TEST(SelectCommand, LogsTheSkippedSelectionWithoutADisplay) {
  IN_DISPLAY_PROCESS(0);
  struct row {
    const char *argument, *log;
  } rows[] = {
    { "0", "Select point in image [0] in interactive mode, from point (50%,50%,50%) (skipped no display available)." },
    { "1,10,20%", "Select segment in image [0] in interactive mode, from point (10,20%,50%) (skipped no display "
                  "available)." },
    { "3,1.5,2,3%,1,1", "Select ellipse in image [0] in interactive mode, from point (1.5,2,3%) (skipped no "
                        "display available)." },
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.argument);
    const vamo_test::run_result res = run_vamo(std::string("-v + input 10,10,1,1,7 select ") + r.argument +
                                               " -v - echo $!:{0,w}:{0,h}:{0,iM}");
    EXPECT_EQ(res.exit_code, 0) << res.err;
    EXPECT_TRUE(res.err_has(r.log)) << res.err;
    // Nothing was picked: the image is left as it was.
    EXPECT_TRUE(res.err_has("1:10:10:7")) << res.err;
  }
}

// Clicks the middle of every window named 'name' that appears until the
// run ends; the picker's point feature completes at the first press.
void click_windows(const std::string &name, std::atomic<bool> &stop) {
  while (!stop) {
    display_test::run_program({ "xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + name + "$",
                                "mousemove", "--window", "%1", "40", "30", "click", "1" },
                              3000);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

TEST(SelectCommand, PlusAppendsOneCoordinateImagePerSelectedImage) {
  if (!display_test::has_program("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  IN_DISPLAY_PROCESS(24);
  std::atomic<bool> stop(false);
  std::thread clicker(click_windows, "pic", std::ref(stop));
  const vamo_test::run_result r =
    run_vamo("input 100,80 name pic input 100,80 name pic +select 0 echo $!:{-2,w},{-2,h}:{-1,w},{-1,h}:{-2,n}");
  stop = true;
  clicker.join();
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Two coordinate images (1 x 3) appended after the two images.
  EXPECT_TRUE(r.err_has("4:1,3:1,3:pic_c1")) << r.err;
}

} // namespace
