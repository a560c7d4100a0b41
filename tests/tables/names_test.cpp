// The name table and the shortcut table of the built-in commands equal the
// recorded tables.
#include "interpreter/vamo.h"
#include "tests/tables/recorded_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

namespace names_test {

namespace {

using vamo_lang::vamo;

TEST(RecordedNames, NameTableEqualsRecorded) {
  // An assertion that ends the test, because the loop indexes both arrays with one count: a longer
  // name table would read past the end of builtin_names.
  ASSERT_EQ(std::size(recorded::builtin_names), (std::size_t)vamo::builtin_command_count);
  for (unsigned int i = 0; i < vamo::builtin_command_count; ++i)
    EXPECT_STREQ(vamo::builtin_command_table[i], recorded::builtin_names[i]) << i;
}

TEST(RecordedNames, ShortcutTableEqualsRecorded) {
  const char *expected[128] = {};
  // Spreads the list over one slot per character. Slots left null, such as 'h', must be null in
  // the real table too, so an extra shortcut fails as a missing one does.
  for (const recorded::shortcut &s : recorded::shortcuts) expected[(unsigned char)s.c] = s.name;
  for (int c = 0; c < 128; ++c) {
    if (!expected[c]) {
      EXPECT_EQ(vamo::shortcut_table[c], nullptr) << c;
      continue;
    }
    ASSERT_NE(vamo::shortcut_table[c], nullptr) << (char)c;
    EXPECT_STREQ(vamo::shortcut_table[c], expected[c]) << (char)c;
  }
}

} // namespace

} // namespace names_test
