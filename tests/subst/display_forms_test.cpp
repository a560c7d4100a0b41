// Display forms of item substitution: the open state and the features of
// the interpreter's display windows, the key names of their key flags, and
// the reading and clearing of a window's state.
#include "tests/subst/subst_fixture.h"

#include "interpreter/substitute/substitute_internal.h"

#include <X11/Xlib.h>

namespace subst_test {
namespace display_forms_test {
namespace {

using vamo_lang::subst::append_display_features;
using vamo_lang::subst::display_fields;

// Checks what the "{*...}" items become, and tests the key lookup and the feature reader behind
// them directly. The item tests go through the fixture's interpreter and depend on the machine:
// has_screen() decides which of the first two runs and which is skipped. The feature tests need no
// screen, since they fill a display_fields by hand and pass it by reference. What a "-" clears in
// one call is therefore seen by the next call on the same window.
class DisplayFormsTest : public SubstFixture {};

TEST_F(DisplayFormsTest, WithoutAScreenEveryValueIsZero) {
  if (vamo::has_screen()) GTEST_SKIP() << "an X11 screen is available";
  // An empty entry between two commas is a feature too: "-x,,k" has three entries, so it gives
  // three zeros, joined by the separator named after the colon.
  const expansion_case cases[] = {
    { "{*}", "0" },          { "{*0}", "0" },           { "{*,w}", "0" },
    { "{*3,x,y}", "0,0" },   { "{*9,-x,,k:;}", "0;0;0" }, { "{*,u,v,uv,t}", "0,0,0,0" },
  };
  for (const expansion_case &c : cases) EXPECT_EQ(expand_or_error(c.item), c.expected) << c.item;
}

TEST_F(DisplayFormsTest, WithAScreenAWindowNotOpenedIsClosed) {
  if (!vamo::has_screen()) GTEST_SKIP() << "no X11 screen";
  EXPECT_EQ(expand("{*}"), "0");
  // A window that was never opened reads as closed, so c is the one value here that is 1.
  EXPECT_EQ(expand("{*2,w,h,c,SPACE}"), "0,0,1,0");
  // The screen size is read over a connection of the test's own, so the expected values do not
  // come from the code under test.
  Display *const display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const unsigned long width = (unsigned long)DisplayWidth(display, DefaultScreen(display)),
                      height = (unsigned long)DisplayHeight(display, DefaultScreen(display));
  XCloseDisplay(display);
  EXPECT_EQ(expand("{*,u,v,uv:;}"), std::to_string(width) + ";" + std::to_string(height) + ";" +
                                        std::to_string(width * height));
}

TEST_F(DisplayFormsTest, OtherStarFormsAreNoDisplayForms) {
  // "*12" is no window number: the text is an expression; "*," without a
  // list neither.
  EXPECT_EQ(expand("{*12}"), "12");
}

TEST(DisplayKeys, NamesInTheOrderOfTheKeyFlags) {
  // The whole name must match, in either letter case: "space" finds 66, but "SPACE " with a blank
  // and "ESCAPE", which only begins like "ESC", give -1.
  const struct {
    const char *name;
    int index;
  } cases[] = {
    { "ESC", 0 },        { "F1", 1 },         { "F12", 12 },       { "PAUSE", 13 },
    { "1", 14 },         { "9", 22 },         { "0", 23 },         { "BACKSPACE", 24 },
    { "TAB", 28 },       { "Q", 29 },         { "P", 38 },         { "DELETE", 39 },
    { "CAPSLOCK", 42 },  { "A", 43 },         { "L", 51 },         { "ENTER", 52 },
    { "SHIFTLEFT", 53 }, { "Z", 54 },         { "M", 60 },         { "SHIFTRIGHT", 61 },
    { "ARROWUP", 62 },   { "ALT", 65 },       { "SPACE", 66 },     { "ALTGR", 67 },
    { "MENU", 69 },      { "ARROWRIGHT", 73 }, { "PAD0", 74 },     { "PAD9", 83 },
    { "PADADD", 84 },    { "PADDIV", 87 },    { "space", 66 },     { "Shiftleft", 53 },
    { "q", 29 },         { "F13", -1 },       { "SPACE ", -1 },    { "", -1 },
    { "-SPACE", -1 },    { "ESCAPE", -1 },
  };
  for (const auto &c : cases) EXPECT_EQ(vamo::find_display_key(c.name), c.index) << c.name;
  // Null counts as an unknown name. In the loop below, a name listed twice would fail at one of
  // its two places, as the lookup returns a single index.
  EXPECT_EQ(vamo::find_display_key(nullptr), -1);
  // 88 distinct names.
  for (unsigned int i = 0; i < vamo::display_key_count; ++i)
    EXPECT_EQ(vamo::find_display_key(vamo::display_key_names[i]), (int)i) << vamo::display_key_names[i];
}

// An open window with every field set to a distinct value.
display_fields open_window() {
  display_fields w;
  w.width = 640;
  w.height = 480;
  // The window size differs from the image size, so that a mix-up of w,h with d,e would show.
  w.window_width = 700;
  w.window_height = 500;
  w.normalization = 2;
  w.fullscreen = true;
  w.title = "A window title that is longer than forty bytes";
  w.mouse_x = 12;
  w.mouse_y = 34;
  w.button = 5;
  w.wheel = -3;
  w.last_key = 65307;
  w.closed = false;
  w.resized = true;
  w.moved = true;
  // The key flags are indexed by position in display_key_names, the same numbers as in the table
  // above.
  w.keys[66] = 1;  // SPACE
  w.keys[43] = 1;  // A
  w.keys[14] = 1;  // 1
  return w;
}

std::string features(display_fields &w, const char *list, char separator = ',',
                     unsigned int title_limit = 40) {
  std::string out;
  append_display_features(out, w, list, separator, title_limit);
  return out;
}

TEST(DisplayFeatures, ValuesOfAnOpenWindow) {
  display_fields w = open_window();
  // All rows read the same window, so none may change it. Joined names are products: wh is 640*480
  // = 307200. An empty entry or a lone "-" gives the open state, an unknown name gives 0, and so
  // does a "-" before a feature that cannot be cleared, such as -w.
  const struct {
    const char *list;
    const char *expected;
  } cases[] = {
    { "w,h,d,e", "640,480,700,500" }, { "wh,de", "307200,350000" }, { "n,f", "2,1" },
    { "x,y,b,o,k", "12,34,5,-3,65307" }, { "c,r,m", "0,1,1" },      { "", "1" },
    { "w,,h", "640,1,480" },           { "-", "1" },                  { "SPACE,space,A,a,B", "1,1,1,1,0" },
    { "a,s,g,z,1,0", "1,0,0,0,1,0" },          { "nothing", "0" },           { "-w,-h,-wh,-t,-uv,-n", "0,0,0,0,0,0" },
  };
  for (const auto &c : cases) EXPECT_EQ(features(w, c.list), c.expected) << c.list;
  // Reading without "-" changed nothing.
  EXPECT_EQ(features(w, "x,y,b,o,k,c,r,m,SPACE"), "12,34,5,-3,65307,0,1,1,1");
}

TEST(DisplayFeatures, MinusClearsAfterReading) {
  display_fields w = open_window();
  // Entries are handled from left to right, and -x clears both mouse coordinates to -1: x still
  // gives 12, but y is already -1 when its turn comes.
  EXPECT_EQ(features(w, "-x,y", ';'), "12;-1");
  EXPECT_EQ(w.mouse_x, -1);
  EXPECT_EQ(w.mouse_y, -1);
  EXPECT_EQ(features(w, "-b,-o,-k,-r,-m,-SPACE,-f"), "5,-3,65307,1,1,1,1");
  // The flags cleared above now read 0. A stays 1 because only SPACE was cleared, and f stays 1
  // because "-f" reads the fullscreen state without clearing it.
  EXPECT_EQ(features(w, "b,o,k,r,m,SPACE,A,f"), "0,0,0,0,0,0,1,1");
  // "-space" names the key; "-tab" starts with a lower-case t and names no key.
  w.keys[28] = 1;  // TAB
  w.keys[66] = 1;
  EXPECT_EQ(features(w, "-space,-tab,TAB"), "1,0,1");
  EXPECT_EQ(w.keys[66], 0);
  // The closed flag is cleared like the others; the window then reads open.
  w.closed = true;
  // The first empty entry reads the window as closed (0), -c returns the flag (1) and clears it,
  // and the last empty entry finds the window open (1).
  EXPECT_EQ(features(w, ",-c,"), "0,1,1");
}

TEST(DisplayFeatures, TitleIsCutToTheScratchSize) {
  display_fields w = open_window();
  // A limit of 40 leaves 39 bytes of the 46-byte title.
  EXPECT_EQ(features(w, "t"), "A window title that is longer than fort");  // 39 bytes
  EXPECT_EQ(features(w, "t", ',', 256), w.title);
  w.title = nullptr;
  // A null title gives an empty text but keeps its place in the list, hence the leading comma.
  EXPECT_EQ(features(w, "t,w"), ",640");
}

TEST(DisplayFeatures, ClosedOrEmptyWindowIsNotOpen) {
  display_fields w = open_window();
  w.closed = true;
  EXPECT_EQ(features(w, ""), "0");
  w.closed = false;
  // One zero dimension is enough: the width is still 640 here.
  w.height = 0;
  EXPECT_EQ(features(w, "-"), "0");
}

} // namespace
} // namespace display_forms_test

} // namespace subst_test
