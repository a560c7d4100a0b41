// The private X display of the interactive tests.
#include "VirtualScreen.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Starts an Xvfb server and works the windows on it from the test process. start() has to succeed
// first: it sets the display name and the server's process id, which later calls and the
// destructor rely on. Input and window searches go through run(), which spawns a program with
// DISPLAY set and collects its output, while sizes and pixels are read over short Xlib connections
// opened for a single call. The waiting methods poll these sources until a steady-clock deadline.
extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Our environment with DISPLAY replaced.
std::vector<std::string> environmentWith(const std::string &display) {
  std::vector<std::string> out;
  for (char **entry = environ; *entry; ++entry)
    if (std::strncmp(*entry, "DISPLAY=", 8) != 0) out.emplace_back(*entry);
  // With an empty display name DISPLAY is left out altogether, which is how the server itself is
  // started.
  if (!display.empty()) out.push_back("DISPLAY=" + display);
  return out;
}

// The result points into the strings of `items`, which must outlive it and stay unchanged. The
// closing null pointer is what ends argv and envp for the spawn call.
std::vector<char *> pointers(std::vector<std::string> &items) {
  std::vector<char *> out;
  for (std::string &item : items) out.push_back(&item[0]);
  out.push_back(nullptr);
  return out;
}

// Waits for a child until the deadline; kills it after. Its exit status,
// or -1 when it was killed or did not exit normally.
int reap(pid_t pid, Clock::time_point deadline) {
  int status = 0;
  for (;;) {
    // WNOHANG keeps the wait from blocking, so the deadline is looked at between polls.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      // After SIGKILL a blocking wait is enough to collect the child, which would otherwise stay
      // behind as a zombie.
      waitpid(pid, &status, 0);
      return -1;
    }
    pause(5);
  }
}

} // namespace

VirtualScreen::~VirtualScreen() {
  if (server > 0) {
    // SIGTERM lets the server shut down by itself; reap() kills it if it is still there after ten
    // seconds.
    kill(server, SIGTERM);
    reap(server, Clock::now() + std::chrono::seconds(10));
  }
}

bool VirtualScreen::inPath(const char *program) {
  const char *path = std::getenv("PATH");
  if (!path) return false;
  std::istringstream dirs(path);
  std::string dir;
  // Empty PATH entries are skipped, so the current directory is not searched through them.
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

bool VirtualScreen::answers() const {
  Display *connection = XOpenDisplay(displayName.c_str());
  if (!connection) return false;
  XCloseDisplay(connection);
  return true;
}

bool VirtualScreen::start() {
  for (int number = 90; number < 190; ++number) {
    const std::string n = std::to_string(number);
    // Either the lock file or the socket marks a number as taken: if one of them exists for 90,
    // the search goes on with 91.
    if (access(("/tmp/.X" + n + "-lock").c_str(), F_OK) == 0 || access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) == 0)
      continue;
    // Set before the server runs because answers() connects to this name.
    displayName = ":" + n;
    std::vector<std::string> arguments = {"Xvfb", displayName, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"};
    std::vector<std::string> environment = environmentWith(std::string());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, pointers(arguments).data(),
                                     pointers(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) break; // lost the display to another server
      if (answers()) {
        // Stored only once the server answers, so the destructor acts on nothing but a server that
        // came up.
        server = pid;
        return true;
      }
      pause(50);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  displayName.clear();
  return false;
}

// Both the reading and the final wait use one deadline. A program that closes its output early but
// keeps running is still killed at that time, and its status is then -1 while the output read so
// far is kept.
ToolResult VirtualScreen::run(const std::vector<std::string> &arguments, int timeoutMs) const {
  ToolResult result;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return result;
  std::vector<std::string> args = arguments;
  std::vector<std::string> environment = environmentWith(displayName);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  pid_t pid = -1;
  const int spawned =
      posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, pointers(args).data(), pointers(environment).data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go, or read() would never report the end of the
  // output.
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    return result;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // A blocking read would sit past the deadline when the program prints nothing.
  fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
    if (n > 0) {
      result.output.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    // End of output and real read errors end the loop; EAGAIN just means nothing has arrived yet.
    if (n == 0 || (errno != EAGAIN && errno != EINTR) || Clock::now() > deadline) break;
    pause(5);
  }
  close(pipeEnds[0]);
  result.status = reap(pid, deadline);
  return result;
}

bool VirtualScreen::xdotool(const std::vector<std::string> &arguments) const {
  std::vector<std::string> args = {"xdotool"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  return run(args).status == 0;
}

std::vector<std::string> VirtualScreen::windows(const std::string &titlePattern) const {
  // The exit status is not looked at: the ids, one on each line of the output, decide the result.
  const ToolResult found = run({"xdotool", "search", "--onlyvisible", "--name", titlePattern});
  std::vector<std::string> ids;
  std::istringstream lines(found.output);
  std::string line;
  while (std::getline(lines, line))
    if (!line.empty()) ids.push_back(line);
  return ids;
}

std::string VirtualScreen::waitForWindow(const std::string &titlePattern, int timeoutMs) const {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < deadline) {
    const std::vector<std::string> ids = windows(titlePattern);
    if (!ids.empty()) return ids.front();
    pause(100);
  }
  return std::string();
}

bool VirtualScreen::waitUntilGone(const std::string &titlePattern, int timeoutMs) const {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < deadline) {
    if (windows(titlePattern).empty()) return true;
    pause(100);
  }
  return false;
}

std::vector<unsigned long> VirtualScreen::grab(unsigned long window) const {
  std::vector<unsigned long> pixels;
  Display *connection = XOpenDisplay(displayName.c_str());
  if (!connection) return pixels;
  // A window destroyed meanwhile must not end the test through Xlib's
  // default error handler.
  XErrorHandler previous = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
  XWindowAttributes attributes;
  // The pixels of an unmapped window cannot be fetched, so it gives an empty vector, which the
  // waiting methods take as a window that is gone.
  if (XGetWindowAttributes(connection, window, &attributes) && attributes.map_state == IsViewable) {
    XImage *image = XGetImage(connection, window, 0, 0, static_cast<unsigned int>(attributes.width),
                              static_cast<unsigned int>(attributes.height), AllPlanes, ZPixmap);
    if (image) {
      pixels.reserve(static_cast<std::size_t>(attributes.width) * attributes.height);
      for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) pixels.push_back(XGetPixel(image, x, y));
      XDestroyImage(image);
    }
  }
  // XSync brings in errors still on their way while the silent handler is installed; after the
  // next line they would reach the previous one.
  XSync(connection, False);
  XSetErrorHandler(previous);
  XCloseDisplay(connection);
  return pixels;
}

bool VirtualScreen::waitUntilSettled(const std::string &window, int timeoutMs) const {
  // A text cursor changes a line of some 20 pixels; anything larger is the
  // window still at work.
  const std::size_t allowedChanges = 64;
  const unsigned long id = std::strtoul(window.c_str(), nullptr, 10);
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<unsigned long> previous = grab(id);
  int quietRounds = 0;
  while (Clock::now() < deadline) {
    pause(250);
    std::vector<unsigned long> current = grab(id);
    if (current.empty()) return false;
    // A resized window counts as wholly changed, since its pixels no longer line up with the
    // earlier ones.
    std::size_t changes = current.size() == previous.size() ? 0 : current.size();
    for (std::size_t i = 0; changes <= allowedChanges && i < current.size() && i < previous.size(); ++i)
      changes += current[i] != previous[i];
    quietRounds = changes <= allowedChanges ? quietRounds + 1 : 0;
    // Four quiet rounds in a row at 250 ms each make the second of rest; one busy round starts the
    // count again.
    if (quietRounds >= 4) return true;
    // Each round is compared with the one before it, not with the first.
    previous.swap(current);
  }
  return false;
}

bool VirtualScreen::waitUntilChanged(const std::string &window, std::size_t pixels, int timeoutMs) const {
  const unsigned long id = std::strtoul(window.c_str(), nullptr, 10);
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // The starting picture is taken here, so a change finished before the call goes unnoticed. Call
  // this right after the action that causes the change.
  const std::vector<unsigned long> first = grab(id);
  if (first.empty()) return false;
  while (Clock::now() < deadline) {
    pause(50);
    const std::vector<unsigned long> current = grab(id);
    if (current.empty()) return false;
    // A new size is a change whatever `pixels` says.
    if (current.size() != first.size()) return true;
    std::size_t changes = 0;
    for (std::size_t i = 0; i < current.size() && changes <= pixels; ++i) changes += current[i] != first[i];
    if (changes > pixels) return true;
  }
  return false;
}

std::pair<int, int> VirtualScreen::size(const std::string &window) const {
  std::pair<int, int> result{0, 0};
  Display *connection = XOpenDisplay(displayName.c_str());
  if (!connection) return result;
  XErrorHandler previous = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
  XWindowAttributes attributes;
  if (XGetWindowAttributes(connection, std::strtoul(window.c_str(), nullptr, 10), &attributes))
    result = {attributes.width, attributes.height};
  XSync(connection, False);
  XSetErrorHandler(previous);
  XCloseDisplay(connection);
  return result;
}

bool VirtualScreen::click(const std::string &window, int x, int y) const {
  // A connection to a loaded server may fail now and then.
  std::pair<int, int> extent = size(window);
  // A width of 0 is how size() reports failure; it is tried again for about two seconds.
  for (int attempt = 0; attempt < 20 && extent.first <= 0; ++attempt) {
    pause(100);
    extent = size(window);
  }
  if (extent.first <= 0) return false;
  // In a window 1267 wide, -1 becomes 1266, the last column.
  if (x < 0) x += extent.first;
  if (y < 0) y += extent.second;
  // The button is pressed wherever the pointer is, so the click is sent only after the move has
  // succeeded.
  return xdotool({"mousemove", "--sync", "--window", window, std::to_string(x), std::to_string(y)}) &&
         xdotool({"click", "1"});
}

// Characters with a meaning in regular expressions get a backslash: "Add (1)" becomes "^Add
// \(1\)$", so longer titles that contain it do not match.
std::string VirtualScreen::exactPattern(const std::string &title) {
  std::string out = "^";
  for (char c : title) {
    if (std::strchr(".^$*+?()[]{}|\\", c)) out += '\\';
    out += c;
  }
  return out + "$";
}
