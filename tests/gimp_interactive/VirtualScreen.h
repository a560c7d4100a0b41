// A private X display for a test: an Xvfb server on a free display number,
// the keyboard and window commands of xdotool run against it, and window
// contents read back to tell when a window has stopped changing.
#ifndef VAMO_TESTS_GIMP_INTERACTIVE_VIRTUALSCREEN_H
#define VAMO_TESTS_GIMP_INTERACTIVE_VIRTUALSCREEN_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

// What a finished program gave: its exit status (-1 when it could not be
// started or was stopped after its time-out) and its standard output.
struct ToolResult {
  int status = -1;
  std::string output;
};

class VirtualScreen {
public:
  VirtualScreen() = default;
  ~VirtualScreen();
  VirtualScreen(const VirtualScreen &) = delete;
  VirtualScreen &operator=(const VirtualScreen &) = delete;

  // Whether a program can be found in PATH.
  static bool inPath(const char *program);

  // Starts "Xvfb :N -screen 0 1920x1080x24 -nolisten tcp" on the first free
  // display N and waits until it answers. False when none could be started.
  bool start();
  // ":N", once started.
  const std::string &display() const { return displayName; }

  // Runs a program with DISPLAY set to this screen.
  ToolResult run(const std::vector<std::string> &arguments, int timeoutMs = 30000) const;
  // Runs xdotool with the arguments; true when it succeeded.
  bool xdotool(const std::vector<std::string> &arguments) const;

  // The visible top-level windows whose title matches the regular
  // expression exactly (xdotool's search), in its order.
  std::vector<std::string> windows(const std::string &titlePattern) const;
  // Waits up to `timeoutMs` for such a window; its id or "".
  std::string waitForWindow(const std::string &titlePattern, int timeoutMs) const;
  // Waits until no such window is left; false after `timeoutMs`.
  bool waitUntilGone(const std::string &titlePattern, int timeoutMs) const;
  // Waits until the window's contents stay (nearly) the same for about a
  // second: a blinking text cursor is allowed to change. False after
  // `timeoutMs` or when the window is gone.
  bool waitUntilSettled(const std::string &window, int timeoutMs) const;

  // Waits until the window's contents differ from what they were when the
  // call began in more than `pixels` pixels. False after `timeoutMs` or
  // when the window is gone.
  bool waitUntilChanged(const std::string &window, std::size_t pixels, int timeoutMs) const;
  // The window's size; (0, 0) when it cannot be read.
  std::pair<int, int> size(const std::string &window) const;
  // A click of the left mouse button at (x, y) in the window; negative
  // values count from the right or bottom edge (-1 is the last column).
  bool click(const std::string &window, int x, int y) const;

  // A title escaped for xdotool's regular expressions, anchored at both ends.
  static std::string exactPattern(const std::string &title);

private:
  bool answers() const;
  // The window's pixels, or an empty vector when it cannot be read.
  std::vector<unsigned long> grab(unsigned long window) const;

  pid_t server = -1;
  std::string displayName;
};

#endif
