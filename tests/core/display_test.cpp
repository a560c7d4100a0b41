// The message dialog without an X11 display, and its argument check.
#include <gtest/gtest.h>

#include <string>

#include "library/kovo.h"
#include "tests/core/core_test_util.h"

namespace display_test {

using namespace kovo_library;

TEST(Dialog, NoDisplayThrowsTheDisplayException) {
  // With DISPLAY unset the outcome does not depend on the machine that runs the test.
  core_test::ScopedEnv no_display("DISPLAY", nullptr);
  // Mode 1, so the exception is also printed and its whole line can be compared below.
  core_test::CapturedOutput out(1);
  try {
    kovo::dialog("Title", "Message", "OK");
    FAIL() << "no exception";
  } catch (KovoDisplayException &e) {
    EXPECT_NE(std::string(e.what()).find("Failed to open X11 display."), std::string::npos) << e.what();
  }
  EXPECT_EQ(out.text(), core_test::exception_line("KovoDisplayException", core_test::kNoDisplayText));
}

TEST(Dialog, NullFirstLabelIsAnArgumentError) {
  core_test::ScopedEnv no_display("DISPLAY", nullptr);
  core_test::CapturedOutput out(0);
  try {
    // A null first label means no buttons, whatever follows it. The argument error arrives
    // although no display can be opened, so the labels are checked first.
    kovo::dialog("Title", "Message", nullptr, "Second");
    FAIL() << "no exception";
  } catch (KovoArgumentException &e) {
    EXPECT_STREQ(e.what(), "kovo::dialog(): No buttons have been defined.");
  }
}

} // namespace display_test
