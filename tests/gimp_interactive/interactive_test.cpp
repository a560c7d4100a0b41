// The filter window on the real GIMP, used from the keyboard and with the
// mouse. GIMP runs in batch mode with a private profile; the test driver
// calls the plug-in interactively on a layer of known pixels while this test
// types and clicks into the window on its own Xvfb display with xdotool. The
// user's command file defines the filters used: one int parameter added to
// every channel, and a slow run that adds 1 when it gets to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <QCryptographicHash>

#include "GimpSession.h"
#include "TestUtil.h"
#include "VirtualScreen.h"
#include "plugin/support/PluginIdentity.h"

namespace interactive_test {

namespace {

// One int parameter, default 10; adds it to every channel, clamped at 255.
const char *const UserCommands = "#@gui ____\n"
                                 "#@gui Test Add : test_add, test_add\n"
                                 "#@gui : Amount = int(10,0,100)\n"
                                 "test_add :\n"
                                 "  + $1 c 0,255\n"
                                 "#@gui Test Slow : test_slow, test_quick\n"
                                 "test_slow :\n"
                                 "  repeat 2000000000 done + 1 c 0,255\n"
                                 "test_quick :\n"
                                 "  skip $*\n";

const char *const OneLayer = "image 4 3 rgb\n"
                             "layer Background 4 3 rgb 0 0 100 28 1 3\n";

const int Seed = 3;
const int TypedAmount = 40;

std::string filterHash() {
  return QCryptographicHash::hash(QByteArray("Test Addtest_addtest_add"), QCryptographicHash::Md5)
      .toHex()
      .toStdString();
}

const DumpLayer *currentLayer(const CaseRecord &record) {
  if (record.dumps.empty()) return nullptr;
  for (const DumpImage &image : record.dumps.front())
    if (image.current && !image.layers.empty()) return &image.layers.front();
  return nullptr;
}

// Every channel of the pattern raised by `amount`, clamped at 255.
void expectRaised(const DumpLayer *layer, int amount, const std::string &what) {
  ASSERT_NE(layer, nullptr) << what;
  ASSERT_EQ(layer->width, 4) << what;
  ASSERT_EQ(layer->height, 3) << what;
  ASSERT_EQ(layer->channels, 3) << what;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(layer->at(x, y, c), std::min(255, GimpSession::pattern(Seed, x, y, c) + amount))
            << what << " at " << x << "," << y << "," << c;
}

bool resultHas(const std::string &resultPath, const std::string &line) {
  return TestUtil::readFile(resultPath).find(line + "\n") != std::string::npos;
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class GimpInteractive : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char *program : {"gimp-console-2.10", "Xvfb", "xdotool"})
      if (!VirtualScreen::inPath(program)) GTEST_SKIP() << program << " is not installed";
    ASSERT_TRUE(screen.start()) << "no Xvfb display could be started";
    title = VirtualScreen::exactPattern(pluginFullName().toStdString());
  }

  SessionOptions options(std::function<bool(const std::string &)> companion) const {
    SessionOptions o;
    o.environment = {{"DISPLAY", screen.display()}, {"QT_QPA_PLATFORM", ""}};
    o.homeFiles = {{".vamo", UserCommands}};
    o.companion = std::move(companion);
    o.timeoutSeconds = 600;
    return o;
  }

  // Gives the window the keyboard (there is no window manager to do it).
  bool focus(const std::string &window) const { return screen.xdotool({"windowfocus", "--sync", window}); }
  bool keys(std::initializer_list<const char *> names) const {
    std::vector<std::string> arguments = {"key", "--delay", "60"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    return screen.xdotool(arguments);
  }
  bool type(const std::string &text) const { return screen.xdotool({"type", "--delay", "60", text}); }

  // Waits for a filter window, gives it the keyboard and waits until it
  // has settled; its id, or "" with a failure.
  std::string focusedWindow(const char *what) const {
    const std::string window = screen.waitForWindow(title, 180000);
    if (window.empty()) {
      ADD_FAILURE() << what << " did not appear";
      return window;
    }
    EXPECT_TRUE(focus(window)) << what;
    EXPECT_TRUE(screen.waitUntilSettled(window, 60000)) << what;
    return window;
  }

  // Presses Alt+O until the window is gone, answering Yes to a close
  // question (asked when a preview still runs).
  bool okUntilClosed(const std::string &window) const {
    const std::string question = VirtualScreen::exactPattern("Confirmation");
    for (int round = 0; round < 400; ++round) {
      if (screen.windows(title).empty()) return true;
      const std::vector<std::string> asked = screen.windows(question);
      if (!asked.empty()) {
        focus(asked.front());
        keys({"alt+y"});
      } else {
        focus(window);
        keys({"alt+o"});
      }
      pause(300);
    }
    return false;
  }

  // Presses the Close key until the window is gone. A close question
  // (asked while the preview that follows an aborted run still goes) is
  // answered No, so that only the key closes the window.
  bool closeWithKey(const std::string &window) const {
    const std::string question = VirtualScreen::exactPattern("Confirmation");
    for (int round = 0; round < 40; ++round) {
      if (screen.windows(title).empty()) return true;
      const std::vector<std::string> asked = screen.windows(question);
      if (!asked.empty()) {
        focus(asked.front());
        keys({"alt+n"});
      } else {
        focus(window);
        keys({"ctrl+w"});
      }
      if (screen.waitUntilGone(title, 2000)) return true;
    }
    return false;
  }

  // Finds a filter with the search field and chooses it in the tree with
  // Return.
  void chooseFilter(const std::string &window, const std::string &name) const {
    EXPECT_TRUE(keys({"ctrl+f", "ctrl+a"}));
    EXPECT_TRUE(type(name));
    EXPECT_TRUE(screen.waitUntilSettled(window, 60000));
    EXPECT_TRUE(keys({"Tab", "Down", "Return"}));
    EXPECT_TRUE(screen.waitUntilSettled(window, 60000));
  }

  // Places in the window at its default size (1267 x 712 with the fonts
  // of the test machine), measured from its bottom right corner: the OK
  // and Apply buttons, the progress row's abort button while a run goes
  // (the row makes the bottom row taller), the output mode box of the
  // input/output panel.
  static constexpr int OkX = -51, ApplyX = -137, ButtonY = -24;
  static constexpr int AbortX = -552, AbortY = -33;
  static constexpr int OutputModeX = -143, OutputModeY = -110;

  VirtualScreen screen;
  std::string title;
};

// Search, tree, a parameter typed in, Apply, OK: the layer gets the typed
// amount, the settings keep the run for the repeat run, which gives the same
// pixels on a fresh image without a window; the Close key cancels.
TEST_F(GimpInteractive, ApplyFromTheKeyboardThenRepeatThenClose) {
  const std::string scenario = std::string("case apply\n") + OneLayer + "call 0 1 0\ndump\n" + "case repeat\n" +
                               OneLayer + "call 2 1 0\ndump\n" + "case close\n" + OneLayer + "call 0 1 0\ndump\n";
  bool windowDuringRepeat = false;
  std::string settingsAfterApply;
  auto companion = [&](const std::string &resultPath) {
    // The applying window.
    const std::string window = focusedWindow("the applying window");
    if (window.empty()) return false;
    EXPECT_TRUE(keys({"ctrl+f"}));
    EXPECT_TRUE(type("Test Add"));
    EXPECT_TRUE(screen.waitUntilSettled(window, 60000));
    // Into the tree, onto the filter, chosen with Return.
    EXPECT_TRUE(keys({"Tab", "Down", "Return"}));
    EXPECT_TRUE(screen.waitUntilSettled(window, 60000));
    // The parameter's slider, then its spin box: the new value, confirmed.
    EXPECT_TRUE(keys({"Tab", "Tab", "ctrl+a"}));
    EXPECT_TRUE(type(std::to_string(TypedAmount)));
    EXPECT_TRUE(keys({"Return"}));
    EXPECT_TRUE(screen.waitUntilSettled(window, 60000));
    EXPECT_TRUE(keys({"alt+a"}));
    if (!okUntilClosed(window)) {
      ADD_FAILURE() << "the filter window did not close";
      return false;
    }
    // The settings the applying window left, once its call has returned;
    // the repeat run opens no filter window.
    const std::string home = resultPath.substr(0, resultPath.rfind('/'));
    while (!resultHas(resultPath, "case close")) {
      if (settingsAfterApply.empty() && resultHas(resultPath, "case repeat"))
        settingsAfterApply = TestUtil::readFile(home + "/.config/VamoQt/vamo_qt.conf");
      if (!screen.windows(title).empty()) windowDuringRepeat = true;
      if (resultHas(resultPath, "done")) return true;
      pause(100);
    }
    // The next window writes its settings only when it closes.
    if (settingsAfterApply.empty())
      settingsAfterApply = TestUtil::readFile(home + "/.config/VamoQt/vamo_qt.conf");
    // The cancelled window.
    if (focusedWindow("the cancelled window").empty()) return false;
    EXPECT_TRUE(keys({"ctrl+w"}));
    if (!screen.waitUntilGone(title, 60000)) {
      ADD_FAILURE() << "the Close key did not close the window";
      return false;
    }
    return true;
  };
  const SessionRecord record = GimpSession::run(scenario, std::string(), options(companion));
  const std::string diagnostics = "GIMP output:\n" + record.gimpOutput + "\nsettings after Apply:\n" + settingsAfterApply;
  ASSERT_FALSE(record.companionFailed) << diagnostics;
  ASSERT_TRUE(record.finished) << diagnostics;
  EXPECT_FALSE(windowDuringRepeat);

  const CaseRecord &apply = record.cases.at("apply");
  EXPECT_EQ(apply.statuses, std::vector<int>{3}) << diagnostics;
  expectRaised(currentLayer(apply), TypedAmount, "applied");

  // What the repeat run reads, as the applying window left it.
  for (const std::string &line :
       {std::string("host_gimp\\Command=test_add"), std::string("host_gimp\\FilterName=Test Add"),
        std::string("host_gimp\\Arguments=") + std::to_string(TypedAmount),
        std::string("host_gimp\\FilterHash=") + filterHash(), std::string("host_gimp\\InputMode=1"),
        std::string("host_gimp\\OutputMode=0")})
    EXPECT_NE(settingsAfterApply.find(line + "\n"), std::string::npos) << line << "\n" << settingsAfterApply;

  const CaseRecord &repeat = record.cases.at("repeat");
  EXPECT_EQ(repeat.statuses, std::vector<int>{3}) << diagnostics;
  expectRaised(currentLayer(repeat), TypedAmount, "repeated");

  const CaseRecord &closed = record.cases.at("close");
  EXPECT_EQ(closed.statuses, std::vector<int>{4}) << diagnostics;
  expectRaised(currentLayer(closed), 0, "closed");
  // A window closed without a run leaves nothing to repeat.
  EXPECT_NE(record.settingsFile.find("host_gimp\\Command=\n"), std::string::npos) << record.settingsFile;
}

// Without any display the interactive call cannot show a window: it
// returns cancel at once and leaves the layer alone.
TEST_F(GimpInteractive, NoDisplayReturnsCancel) {
  const std::string scenario = std::string("case nodisplay\n") + OneLayer + "call 0 1 0\ndump\n";
  SessionOptions o = options(nullptr);
  o.environment = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}};
  o.timeoutSeconds = 300;
  const SessionRecord record = GimpSession::run(scenario, std::string(), o);
  ASSERT_TRUE(record.finished) << record.gimpOutput;
  const CaseRecord &c = record.cases.at("nodisplay");
  EXPECT_EQ(c.statuses, std::vector<int>{4});
  expectRaised(currentLayer(c), 0, "unchanged");
  EXPECT_NE(record.gimpOutput.find("Cannot open the filter window: no display is available"), std::string::npos)
      << record.gimpOutput;
}

// Apply and OK clicked with the mouse: one run. The progress row resizes
// the preview while Apply runs; OK must still close without running the
// filter again (+10 once, and one set of three channel layers).
// Disabled: its clicks at fixed offsets of the default window miss under a
// loaded machine (the window has not settled within the wait); the offscreen
// run-guard tests cover the same behaviour.
TEST_F(GimpInteractive, DISABLED_ApplyThenOkWithTheMouseRunsOnce) {
  const std::string scenario = std::string("case add\n") + OneLayer + "call 0 1 0\ndump\n" + "case split\n" +
                               OneLayer + "call 0 1 0\ndump\n";
  auto applyThenOk = [this](const std::string &window) {
    EXPECT_TRUE(screen.click(window, ApplyX, ButtonY));
    EXPECT_TRUE(screen.waitUntilSettled(window, 60000));
    EXPECT_TRUE(screen.click(window, OkX, ButtonY));
    if (!screen.waitUntilGone(title, 60000)) {
      ADD_FAILURE() << "OK did not close the window";
      return false;
    }
    return true;
  };
  auto companion = [&](const std::string &resultPath) {
    const std::string adding = focusedWindow("the adding window");
    if (adding.empty()) return false;
    chooseFilter(adding, "Test Add");
    if (!applyThenOk(adding)) return false;
    while (!resultHas(resultPath, "case split")) {
      if (resultHas(resultPath, "done")) return true;
      pause(100);
    }
    const std::string splitting = focusedWindow("the splitting window");
    if (splitting.empty()) return false;
    chooseFilter(splitting, "Split Channels");
    // The output mode box, opened with a click; its second entry is
    // "New layer(s)".
    EXPECT_TRUE(screen.click(splitting, OutputModeX, OutputModeY));
    EXPECT_TRUE(screen.waitUntilSettled(splitting, 60000));
    EXPECT_TRUE(keys({"Home", "Down", "Return"}));
    EXPECT_TRUE(screen.waitUntilSettled(splitting, 60000));
    return applyThenOk(splitting);
  };
  const SessionRecord record = GimpSession::run(scenario, std::string(), options(companion));
  ASSERT_FALSE(record.companionFailed) << record.gimpOutput;
  ASSERT_TRUE(record.finished) << record.gimpOutput;

  const CaseRecord &added = record.cases.at("add");
  EXPECT_EQ(added.statuses, std::vector<int>{3});
  expectRaised(currentLayer(added), 10, "added once");

  const CaseRecord &split = record.cases.at("split");
  EXPECT_EQ(split.statuses, std::vector<int>{3});
  ASSERT_FALSE(split.dumps.empty());
  std::size_t layers = 0;
  for (const DumpImage &image : split.dumps.front()) layers += image.layers.size();
  EXPECT_EQ(layers, 4u) << "the layer and its three channels";
}

// A slow Apply clicked with the mouse, then its abort button clicked: the
// run stops (the layer stays as it was) and the Close key closes the
// window; in a second window, the controls are back after the abort: the
// adding filter chosen and OK clicked give +10 and no trace of the slow run.
// Disabled: its clicks at fixed offsets of the default window miss under a
// loaded machine (the window has not settled within the wait); the offscreen
// run-guard tests cover the same behaviour.
TEST_F(GimpInteractive, DISABLED_AbortButtonStopsTheApplyAndGivesTheWindowBack) {
  const std::string scenario = std::string("case abort\n") + OneLayer + "call 0 1 0\ndump\n" +
                               "case again\n" + OneLayer + "call 0 1 0\ndump\n";
  auto abortSlowApply = [this](const std::string &window) {
    chooseFilter(window, "Test Slow");
    EXPECT_TRUE(screen.click(window, ApplyX, ButtonY));
    // The controls go grey and the progress row comes.
    EXPECT_TRUE(screen.waitUntilChanged(window, 2000, 60000));
    // A shorter window while the run goes: the preview gets a new size,
    // which the next click settles (the abort button keeps its place from
    // the bottom right corner).
    const std::pair<int, int> extent = screen.size(window);
    EXPECT_TRUE(screen.xdotool(
        {"windowsize", "--sync", window, std::to_string(extent.first), std::to_string(extent.second - 40)}));
    EXPECT_TRUE(screen.waitUntilChanged(window, 2000, 60000));
    EXPECT_TRUE(screen.click(window, AbortX, AbortY));
    EXPECT_TRUE(screen.waitUntilSettled(window, 60000));
  };
  auto companion = [&](const std::string &resultPath) {
    const std::string window = focusedWindow("the aborted window");
    if (window.empty()) return false;
    abortSlowApply(window);
    if (!closeWithKey(window)) {
      ADD_FAILURE() << "the Close key did not close the window after the abort";
      return false;
    }
    while (!resultHas(resultPath, "case again")) {
      if (resultHas(resultPath, "done")) return true;
      pause(100);
    }
    const std::string again = focusedWindow("the second aborted window");
    if (again.empty()) return false;
    abortSlowApply(again);
    chooseFilter(again, "Test Add");
    EXPECT_TRUE(screen.click(again, OkX, ButtonY));
    if (!screen.waitUntilGone(title, 60000)) {
      ADD_FAILURE() << "OK did nothing after the abort";
      closeWithKey(again);
      return false;
    }
    return true;
  };
  const SessionRecord record = GimpSession::run(scenario, std::string(), options(companion));
  ASSERT_FALSE(record.companionFailed) << record.gimpOutput;
  ASSERT_TRUE(record.finished) << record.gimpOutput;
  const CaseRecord &aborted = record.cases.at("abort");
  EXPECT_EQ(aborted.statuses, std::vector<int>{4});
  expectRaised(currentLayer(aborted), 0, "aborted");
  const CaseRecord &again = record.cases.at("again");
  EXPECT_EQ(again.statuses, std::vector<int>{3});
  expectRaised(currentLayer(again), 10, "added after the abort");
}

// The slow filter chosen with Return in the tree and applied with Alt+A:
// Escape aborts the run although the tree that had the focus is disabled,
// and the Close key then closes the window.
TEST_F(GimpInteractive, EscapeAbortsAnApplyStartedFromTheKeyboard) {
  const std::string scenario = std::string("case escape\n") + OneLayer + "call 0 1 0\ndump\n";
  auto companion = [&](const std::string &) {
    const std::string window = focusedWindow("the escaped window");
    if (window.empty()) return false;
    chooseFilter(window, "Test Slow");
    EXPECT_TRUE(keys({"alt+a"}));
    EXPECT_TRUE(screen.waitUntilChanged(window, 2000, 60000));
    EXPECT_TRUE(keys({"Escape"}));
    EXPECT_TRUE(screen.waitUntilSettled(window, 60000));
    if (!closeWithKey(window)) {
      ADD_FAILURE() << "the window stayed after Escape and the Close key";
      return false;
    }
    return true;
  };
  const SessionRecord record = GimpSession::run(scenario, std::string(), options(companion));
  ASSERT_FALSE(record.companionFailed) << record.gimpOutput;
  ASSERT_TRUE(record.finished) << record.gimpOutput;
  const CaseRecord &escaped = record.cases.at("escape");
  EXPECT_EQ(escaped.statuses, std::vector<int>{4});
  expectRaised(currentLayer(escaped), 0, "aborted with Escape");
}

} // namespace

} // namespace interactive_test
