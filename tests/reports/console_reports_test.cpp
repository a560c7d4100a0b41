// The image reports without a display (DISPLAY unset): `print` blocks with
// sizes, values, separators and statistics, the console paths of `display`
// and `plot` (formula plots included), and the console lines of the window
// commands.
#include <gtest/gtest.h>

#include <regex>

#include "tests/display/x_test_util.h"
#include "tests/reports/report_run.h"

namespace report_test {
namespace console_reports_test {
namespace {

// Stands first in every test here, ahead of the first session, so that each interpreter is built
// and run under the display setting it selects.
#define WITHOUT_DISPLAY() IN_DISPLAY_PROCESS(0)

// The whole message text is compared, so an extra or missing line fails here, while the later
// tests mostly search for single lines. The numbers follow from the ramp 0..8: 9 floats of 4 bytes
// are 36 b, the mean is 36 / 9 = 4, and the last value lies at (2,2,0,0).
TEST(PrintReport, WholeBlockOfA3x3Image) {
  WITHOUT_DISPLAY();
  session s;
  s.add(ramp(3, 3), "img");
  ASSERT_TRUE(s.run("print")) << s.error;
  // Sample variance of 0..8: 60 / 8 = 7.5.
  EXPECT_EQ(s.messages, "[vamo]-1./ Print image [0] = 'img'.\n"
                        "[0] = 'img':\n"
                        "  size = (3,3,1,1) [36 b of floats].\n"
                        "  data = (0,1,2;3,4,5;6,7,8).\n"
                        "  min = 0, max = 8, mean = 4, std = 2.73861, coords_min = (0,0,0,0), "
                        "coords_max = (2,2,0,0).\n");
  // Colours can be checked only in `raw`, because `messages` has been through plain(), which drops
  // the escape sequences.
  EXPECT_NE(s.raw.find("\x1b[0;35;59m\x1b[1m[0] = 'img'\x1b[0;0;0m:\n  \x1b[1msize\x1b[0;0;0m = (3,3,1,1)"),
            std::string::npos)
    << s.raw;
  // A report must not mark the list as modified.
  EXPECT_FALSE(s.interp.images_changed);
}

// Up to 24 values are written in full. Beyond that the first 12 and the last 12 remain around
// "(...)": of 100 values 12 to 87 go, of 25 just the value 12. The separators are "," between
// columns, ";" between rows, "\" between slices and "^" between channels.
TEST(PrintReport, ValuesAndSeparators) {
  WITHOUT_DISPLAY();
  const struct {
    Kovo<float> img;
    const char *data;
  } cases[] = {
    { ramp(1), "(0)" },
    { ramp(24), "(0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23)" },
    { ramp(100), "(0,1,2,3,4,5,6,7,8,9,10,11,(...),88,89,90,91,92,93,94,95,96,97,98,99)" },
    // The separator after the 12th value is kept; rows go on after the cut.
    { ramp(5, 5), "(0,1,2,3,4;5,6,7,8,9;10,11,(...),13,14;15,16,17,18,19;20,21,22,23,24)" },
    // Rows, slices and channels.
    { ramp(2, 2, 2, 2), "(0,1;2,3\\4,5;6,7 ^ 8,9;10,11\\12,13;14,15)" },
  };
  for (const auto &c : cases) {
    session s;
    s.add(c.img, "v");
    ASSERT_TRUE(s.run("print")) << s.error;
    // The leading "  data = " and the closing ".\n" anchor the match at both ends, so a list with
    // additional values does not pass.
    EXPECT_NE(s.messages.find(std::string("  data = ") + c.data + ".\n"), std::string::npos) << s.messages;
  }
}

TEST(PrintReport, ByteCountsAndUnits) {
  WITHOUT_DISPLAY();
  const struct {
    unsigned int w, h;
    const char *size;
  } cases[] = {
    { 32, 32, "4096 b" },    { 2047, 1, "8188 b" },     { 2048, 1, "8 Kio" },
    { 64, 64, "16 Kio" },    { 2097151, 1, "8191 Kio" }, { 2097152, 1, "8 Mio" },
    { 2048, 2048, "16 Mio" },
  };
  for (const auto &c : cases) {
    session s;
    s.add(Kovo<float>(c.w, c.h, 1, 1, 0.f), "z");
    ASSERT_TRUE(s.run("print")) << s.error;
    const std::string line = "  size = (" + std::to_string(c.w) + "," + std::to_string(c.h) + ",1,1) [" + c.size +
                             " of floats].\n";
    EXPECT_NE(s.messages.find(line), std::string::npos) << line;
  }
}

TEST(PrintReport, QuietDebugEmptyAndLongNames) {
  WITHOUT_DISPLAY();
  {
    session s;
    s.add(ramp(3), "a");
    // One step down in verbosity silences the report altogether, the console line included.
    ASSERT_TRUE(s.run("v - print")) << s.error;
    EXPECT_EQ(s.messages, "");
  }
  {
    session s;
    s.add(ramp(3), "a");
    ASSERT_TRUE(s.run("debug print")) << s.error;
    // In debug mode the buffer address precedes the values. It differs from run to run, so a
    // pattern is matched; "(nil)" is how glibc prints a null pointer.
    EXPECT_TRUE(std::regex_search(s.messages, std::regex("  data = (0x[0-9a-f]+|\\(nil\\)) = \\(0,1,2\\)")))
      << s.messages;
  }
  {
    session s;
    ASSERT_TRUE(s.run("print")) << s.error;
    // With no images there is just the console line, with empty brackets, a count of 0 and no line
    // break at its end.
    EXPECT_EQ(s.messages, "[vamo]-0./ Print image [].");
  }
  {
    session s;
    // An image without pixels still gets its block: all sizes 0, and the pixel type after the
    // empty parentheses.
    s.add(Kovo<float>(), "e");
    ASSERT_TRUE(s.run("print")) << s.error;
    EXPECT_NE(s.messages.find("[0] = 'e':\n  size = (0,0,0,0) [0 b of floats].\n  data = () [float].\n"),
              std::string::npos)
      << s.messages;
  }
  {
    session s;
    // 100 characters with distinct ends, so that a cut at the wrong place shows up in the
    // comparison.
    const std::string name = "n" + std::string(98, 'a') + "z";
    s.add(ramp(2), name.c_str());
    ASSERT_TRUE(s.run("print")) << s.error;
    const std::string line = "[0] = '" + name + "'";
    // The cut keeps 38 characters in front and 37 behind; with the 5 of "(...)" that makes 80.
    // Here it applies to the whole heading of 7 + 100 + 1 = 108 characters, so the index and the
    // quotes use up part of the 80.
    const std::string cut = line.substr(0, 38) + "(...)" + line.substr(line.size() - 37);
    EXPECT_NE(s.messages.find("\n" + cut + ":\n"), std::string::npos) << s.messages;
    // In the console line the name alone is shortened to 80 characters, and the quotes are put
    // around the result.
    const std::string names_cut = name.substr(0, 38) + "(...)" + name.substr(name.size() - 37);
    EXPECT_NE(s.messages.find("Print image [0] = '" + names_cut + "'.\n"), std::string::npos) << s.messages;
  }
}

// `shared[0] 0,1` appends a view of channels 0 and 1 of the first image, which becomes image [2]
// after "c" and "d". It covers the values 0 to 3 of the 0 to 5 in "c", hence 4 floats or 16 b, and
// both the size and the data line say that the memory is shared.
TEST(PrintReport, SelectionAndSharedViews) {
  WITHOUT_DISPLAY();
  session s;
  s.add(ramp(2, 1, 1, 3), "c");
  s.add(ramp(1), "d");
  ASSERT_TRUE(s.run("shared[0] 0,1 print[2]")) << s.error;
  // 0, 1, 2, 3: sample variance 5 / 3.
  EXPECT_EQ(s.messages, "[vamo]-3./ Print image [2] = 'c_c1'.\n"
                        "[2] = 'c_c1':\n"
                        "  size = (2,1,1,2) [16 b of shared floats].\n"
                        "  data = (0,1 ^ 2,3) [shared].\n"
                        "  min = 0, max = 3, mean = 1.5, std = 1.29099, coords_min = (0,0,0,0), "
                        "coords_max = (1,0,0,1).\n");
}

// ---- display ----

TEST(DisplayConsole, PointAndListing) {
  WITHOUT_DISPLAY();
  session s;
  s.add(ramp(3, 3), "img");
  ASSERT_TRUE(s.run("display")) << s.error;
  // Everything before the size line must match exactly. Without arguments the point is the middle
  // of the image: 50% of the last index 2 is 1 in X and Y, and the single slice gives 0.
  EXPECT_EQ(s.messages.substr(0, s.messages.find("  size")),
            "[vamo]-1./ Display image [0], from point (1,1,0) (console output only, no display available).\n"
            "[0] = 'img':\n");
  EXPECT_NE(s.messages.find("  data = (0,1,2;3,4,5;6,7,8).\n"), std::string::npos);
  // Whatever the report needs while it prints, the verbosity must read 0 once the command is over.
  EXPECT_EQ(s.interp.verbosity, 0);
}

// Percentages refer to the last index, 99 here, not to the size: 25% is 24.75 and becomes 25, 50%
// is 49.5 and becomes 50. Plain numbers are rounded as well, 3.4 to 3 and 3.5 to 4. A fourth value
// is accepted as 0 or 1; with 2 the whole argument is refused.
TEST(DisplayConsole, ArgumentForms) {
  WITHOUT_DISPLAY();
  const struct {
    const char *line;
    const char *point;
    // 0 marks a refused argument; it is not an expected list size.
    unsigned int images_after;
  } cases[] = {
    { "display 10,20", "(10,20,0)", 1 },
    { "d 150", "(99,50,0)", 1 },          // clamped; Y is 50% of 99, rounded up
    { "display 25%", "(25,50,0)", 1 },    // 24.75
    { "display 50%,50%,0,1", "(50,50,0)", 1 },
    { "display 3.4,3.5,0", "(3,4,0)", 1 },
    // Not an argument: the defaults apply and the item runs next.
    { "display -1", "(50,50,0)", 0 },
    { "display 50%,50%,0,2", "(50,50,0)", 0 },
  };
  for (const auto &c : cases) {
    session s;
    s.add(Kovo<float>(100, 100, 1, 1, 0.f), "i");
    // Kept instead of asserted, since a refused argument runs as an item of its own and may fail
    // there.
    const bool ok = s.run(c.line);
    EXPECT_NE(s.messages.find(std::string("Display image [0], from point ") + c.point + " (console"),
              std::string::npos)
      << c.line << "\n" << s.messages << s.error;
    // An accepted argument leaves a successful run and the one image. A refused one must show as
    // an error or as a changed list, otherwise it was swallowed silently.
    if (c.images_after) {
      EXPECT_TRUE(ok) << c.line << ": " << s.error;
      EXPECT_EQ(s.images.size, c.images_after) << c.line;
    } else  // the argument ran as an item of its own
      EXPECT_TRUE(!ok || s.images.size != 1) << c.line;
  }
}

TEST(DisplayConsole, EmptyListHasNoPoint) {
  WITHOUT_DISPLAY();
  session s;
  ASSERT_TRUE(s.run("display")) << s.error;
  // Without an image there is neither a point nor the remark about console output.
  EXPECT_EQ(s.messages, "[vamo]-0./ Display image [].");
}

// ---- plot ----

TEST(PlotConsole, ImagesAndFormulas) {
  WITHOUT_DISPLAY();
  // A formula is sampled evenly into one column with both ends of the range included: 5 samples
  // over 0..4 are (4 - 0) / (5 - 1) = 1 apart, 3 over -4..4 are 4 apart. Samples are doubles of 8
  // bytes, so the default 65536 of them take 512 Kio.
  const struct {
    const char *line;
    const char *block;  // the report that follows the console line
  } cases[] = {
    { "v + plot", "[0] = 'p':\n  size = (3,1,1,1) [12 b of floats].\n  data = (0,1,2).\n" },
    { "v + plot 0,0", "[0] = 'p':\n  size = (3,1,1,1) [12 b of floats].\n  data = (0,1,2).\n" },
    { "v + plot 'x',5,1,1,0,4",
      "[0] = '[Plot of 'x']':\n  size = (1,5,1,1) [40 b of doubles].\n  data = (0;1;2;3;4).\n"
      "  min = 0, max = 4, mean = 2, std = 1.58114, coords_min = (0,0,0,0), coords_max = (0,4,0,0).\n" },
    // Default x range -4..4.
    { "v + plot 'x',3", "[0] = '[Plot of 'x']':\n  size = (1,3,1,1) [24 b of doubles].\n  data = (-4;0;4).\n" },
    // A single sample lies at xmin.
    { "v + plot 'x+1',1,1,1,2,6", "  data = (3).\n" },
    { "v + plot 'x*y'", "  size = (1,65536,1,1) [512 Kio of doubles].\n" },
  };
  for (const auto &c : cases) {
    session s;
    s.add(ramp(3), "p");
    ASSERT_TRUE(s.run(c.line)) << c.line << ": " << s.error;
    const std::string head = "[vamo]-1./ Plot image [0] (console output only, no display available).\n";
    // The console line names image [0] even when a formula is plotted. The block is then searched
    // from this position on, so it has to follow that line.
    const std::size_t at = s.messages.find(head);
    ASSERT_NE(at, std::string::npos) << c.line << "\n" << s.messages;
    EXPECT_NE(s.messages.find(c.block, at), std::string::npos) << c.line << "\n" << s.messages;
    // The sampled formula is reported only; it must not join the list.
    EXPECT_EQ(s.images.size, 1U) << c.line;
    EXPECT_FALSE(s.interp.images_changed);
  }
}

TEST(PlotConsole, InvalidFormulaArgumentsAreNotTaken) {
  WITHOUT_DISPLAY();
  session s;
  s.add(ramp(3), "p");
  // Resolution 0 is no formula plot: the images are plotted and the item
  // runs next (an input of the file 'x' with options, which fails).
  EXPECT_FALSE(s.run("v + plot 'x',0"));
  EXPECT_NE(s.messages.find("Plot image [0] (console output only, no display available).\n[0] = 'p':"),
            std::string::npos)
    << s.messages;
  // The error comes from 'input', which proves that the refused text was handed on as the next
  // item.
  EXPECT_NE(s.error.find("Command 'input'"), std::string::npos) << s.error;
  // Resolution 4 is valid, so this text is taken as a formula, and the unknown function fails
  // inside 'plot' itself.
  EXPECT_FALSE(s.run("v + plot 'nosuchfunction(x)',4"));
  EXPECT_NE(s.error.find("Command 'plot'"), std::string::npos) << s.error;
}

// ---- window commands ----

TEST(WindowCommandsConsole, LogLines) {
  WITHOUT_DISPLAY();
  // Without a selection a command addresses the windows 0 to 9, shortened in the middle. The
  // leading "s" completes the plural "windows".
  const std::string all = "s [0,1,2,(...),7,8,9]";
  const struct {
    const char *line;
    std::string message;
  } cases[] = {
    { "window 100,100", "Display image [0] in display window [0] (skipped, no display available)." },
    { "w3 0", "Display image [0] in display window [3] (skipped, no display available)." },
    { "wait -5", "Sleep for -5 milliseconds according to display window" + all + "." },
    { "wait 5", "Wait for 5 milliseconds according to display window" + all + "." },
    { "wait[2] 4.6", "Wait for 5 milliseconds according to display window [2]." },
    { "wait", "Wait for user events on display window" + all + " (skipped, no display support)." },
    { "cursor 0", "Hide mouse cursor for display window" + all + " (skipped, no display available)." },
    { "cursor[1,3]", "Show mouse cursor for display windows [1,3] (skipped, no display available)." },
  };
  for (const auto &c : cases) {
    session s;
    s.add(ramp(2), "a");
    // `u done` sets the status after the command. Reading "done" back shows that the command took
    // no more than its own argument and that the line ran to its end.
    ASSERT_TRUE(s.run(std::string("v + ") + c.line + " u done")) << c.line << ": " << s.error;
    EXPECT_NE(s.messages.find("./ " + c.message), std::string::npos) << c.line << "\n" << s.messages;
    EXPECT_EQ(s.status(), "done") << c.line;
    EXPECT_EQ(s.images.size, 1U) << c.line;
  }
}

TEST(WindowCommandsConsole, CursorLeavesOtherArguments) {
  WITHOUT_DISPLAY();
  session s;
  // "2" is no cursor state: it runs next and inputs an image.
  ASSERT_TRUE(s.run("cursor 2")) << s.error;
  // The list started empty, so one image can only come from "2" having run as an input.
  EXPECT_EQ(s.images.size, 1U);
}

TEST(WindowCommandsConsole, ScreenFailsAndKeepsListsInStep) {
  WITHOUT_DISPLAY();
  for (const char *line : { "screen", "screen 0,0,10,10", "screen 0,0,50%,50%" }) {
    session s;
    s.add(ramp(2), "a");
    EXPECT_FALSE(s.run(line)) << line;
    EXPECT_NE(s.error.find("Failed to open X11 display."), std::string::npos) << s.error;
    // Images and names are parallel lists matched by index, so a failed capture must leave both at
    // their old length.
    EXPECT_EQ(s.images.size, 1U) << line;
    EXPECT_EQ(s.names.size, 1U) << line;
  }
}

} // namespace
} // namespace console_reports_test

} // namespace report_test
