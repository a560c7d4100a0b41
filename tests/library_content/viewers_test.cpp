// The library's viewers in a real X server: the 2D viewer that "display"
// runs for one image, and the 3D viewer, each ended by Escape with the
// images left as they were. The test starts Xvfb on a free display and
// sends keys with xdotool; it is skipped when either is missing or the
// interpreter has no window commands.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/common/vamo_run_tool.h"

namespace viewers_test {

namespace {

bool inPath(const char *program) {
  const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Runs a program with arguments; its pid, or -1.
pid_t spawn(std::vector<std::string> args, int outFd = -1, int errFd = -1) {
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  else posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The first line a command prints, without its newline ("" when none).
std::string firstLine(const std::string &command) {
  std::string line;
  if (std::FILE *const p = popen(command.c_str(), "r")) {
    char buffer[256];
    if (std::fgets(buffer, sizeof buffer, p)) line = buffer;
    pclose(p);
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

class Viewers : public ::testing::Test {
protected:
  pid_t server = -1;

  void SetUp() override {
    if (!inPath("Xvfb") || !inPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    server = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24", "-nolisten", "tcp"});
    close(fds[1]);
    char buffer[16] = {0};
    const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    ASSERT_GT(n, 0) << "Xvfb did not start";
    setenv("DISPLAY", (":" + std::string(buffer, std::strcspn(buffer, "\n"))).c_str(), 1);
    const vamo_test::run_result probe = vamo_test::run_vamo_tool("window 32,32 window 0", "", "", 60);
    if (probe.exit_code != 0) GTEST_SKIP() << "no window commands yet: " << probe.error();
  }
  void TearDown() override {
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
    unsetenv("DISPLAY");
  }

  // Runs a command line that opens a viewer, waits for its window, sends
  // Escape to it and expects the run to end with the given status; when
  // given, the window's title and a text of the messages are checked too.
  void endsOnEscape(const std::string &line, const std::string &status, const std::string &title = "",
                    const std::string &message = "") {
    char outPath[] = "/tmp/viewers_test_XXXXXX", errPath[] = "/tmp/viewers_test_XXXXXX";
    const int outFd = mkstemp(outPath), errFd = mkstemp(errPath);
    ASSERT_GE(outFd, 0);
    ASSERT_GE(errFd, 0);
    const pid_t viewer = spawn({VAMO_RUN_PATH, line}, outFd, errFd);
    close(outFd);
    close(errFd);
    ASSERT_GT(viewer, 0);
    // The private server shows no other window and has no window manager;
    // the root window has no name, the viewer's window a title. The window
    // is looked up again before each key, as a viewer may open a new one.
    const std::string find = "xdotool search --onlyvisible --name '.+' 2>/dev/null";
    bool shown = false, ended = false;
    int status_code = 0, escapes = 0;
    std::string shownTitle;
    for (int k = 0; k < 600 && !ended; ++k) {
      const std::string window = firstLine(find);
      if (!window.empty()) {
        if (!shown) shownTitle = firstLine("xdotool getwindowname " + window + " 2>/dev/null");
        shown = true;
        // One Escape is enough once the viewer reads its keys; it is sent
        // again every second in case it came before the viewer's window
        // was set up.
        if (k % 20 == 0 || escapes == 0) {
          const std::string key = "xdotool windowfocus " + window + " key Escape >/dev/null 2>&1";
          if (std::system(key.c_str()) == 0) ++escapes;
        }
      }
      ended = waitpid(viewer, &status_code, WNOHANG) == viewer;
      if (!ended) usleep(50000);
    }
    if (!ended) {
      kill(viewer, SIGKILL);
      waitpid(viewer, &status_code, 0);
    }
    const std::string out = vamo_test::read_file(outPath), err = vamo_test::read_file(errPath);
    unlink(outPath);
    unlink(errPath);
    EXPECT_TRUE(shown) << line << "\n" << err;
    ASSERT_TRUE(ended && WIFEXITED(status_code) && WEXITSTATUS(status_code) == 0) << line << "\n" << err;
    EXPECT_EQ(out, status + "\n") << line;
    if (!title.empty()) {
      EXPECT_EQ(shownTitle, title) << line;
    }
    if (!message.empty()) {
      EXPECT_NE(err.find(message), std::string::npos) << line << "\n" << err;
    }
  }
};

// One 2D image goes to the library's 2D viewer; after it the image and its
// copy are still equal.
TEST_F(Viewers, TwoDimensionalViewerEndsOnEscape) {
  endsOnEscape("i 64,48,1,3,\"x+y*c\" [0] display[0] u {$!},{max(abs(crop(#0)-crop(#1)))}", "2,0");
}

// A block made by an isosurface (a cube with cut edges) in the 3D viewer;
// after it the object and its copy are still equal.
TEST_F(Viewers, ThreeDimensionalViewerEndsOnEscape) {
  endsOnEscape("i 4,4,4,1,\"x%3&&y%3&&z%3\" isosurface3d. 0.5 [0] d3d[0] "
               "u {$!},{max(abs(crop(#0)-crop(#1)))}",
               "2,0");
}

// The expression language's display() shows an image of the list, or a
// vector, in the image viewer, which writes the image's summary first.
TEST_F(Viewers, ExpressionDisplayShowsTheImageUntilEscape) {
  endsOnEscape("i 40,30,1,1,\"x\" u {display(#0);w#0}", "40", "[ Image #0 ]", "[ Image #0 ]");
  endsOnEscape("u {display([1,2,3,4],2,2);7}", "7", "[vamo_math_parser] [1,2,3,4]",
               "[vamo_math_parser] [1,2,3,4]");
}

} // namespace

} // namespace viewers_test
